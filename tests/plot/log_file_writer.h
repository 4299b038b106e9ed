#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kestrova::plot::testing {

// Writes a log file as kestrova-log does (docs/log-file.md): the five header lines and the gap
// lines by the logger's own code, the scans with as many decimals as each test asks for (as a
// file edited by hand may hold them), ';' between fields, CR LF, the time the scan's number
// over the rate.
class LogFileWriter {
public:
    LogFileWriter(QStringList columns, double rate, char decimalPoint = ',',
                  QByteArray start = "2026-12-24T20:15:03.125Z");

    // One value per column, written with this many decimals.
    LogFileWriter& scan(const std::vector<double>& values, int decimals = 4);
    // Scans lost to an overrun before the next one.
    LogFileWriter& gap(qint64 lost);
    // A header line in place of the one the writer makes, 1 to 5.
    LogFileWriter& headerLine(int number, const QByteArray& line);

    QByteArray bytes() const;
    qint64 nextScan() const { return nextScan_; }

private:
    QByteArray number(double value, int decimals) const;

    QByteArray header_[5];
    QByteArray body_;
    double rate_;
    char decimalPoint_;
    qint64 nextScan_ = 0;
};

} // namespace kestrova::plot::testing
