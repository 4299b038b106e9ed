#pragma once

#include <QByteArray>

namespace kestrova::plot::bench {

// One line as Kestrova writes it at 10 readings per second under a decimal comma: a noisy
// drifting voltage with four decimals.
QByteArray resultLine(qint64 index);

// Writes a result file of that many lines; returns its size in bytes.
qint64 writeResultFile(const QByteArray& path, qint64 lines);

// Resident memory of this process in kilobytes.
qint64 residentKilobytes();

} // namespace kestrova::plot::bench
