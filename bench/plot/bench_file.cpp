/*
 * Generates repeatable result files for the plot benchmarks, where a line depends on nothing but
 * its index, and reads this process's resident memory from /proc.
 */
#include "bench_file.h"

#include <QFile>
#include <cmath>
#include <fstream>
#include <string>

namespace kestrova::plot::bench {

QByteArray resultLine(qint64 index) {
    // Times start one step in: index 0 gives "0,1", and index 9 gives "1", as whole seconds carry
    // no fraction.
    const qint64 ms = (index + 1) * 100;
    QByteArray time = QByteArray::number(ms / 1000);
    if (ms % 1000 != 0)
        time += ',' + QByteArray::number((ms % 1000) / 100);
    // A slow drift, a ripple and a deterministic pseudo-noise.
    const double noise = static_cast<double>((index * 2654435761LL) % 1000) / 1000.0 - 0.5;
    // The noise lies between -0.5 and 0.499, so it adds at most 0.1 V either way.
    const double volts = 2 * std::sin(index * 1e-4) + 0.3 * std::sin(index * 0.05) + 0.2 * noise;
    return time + ';' + QByteArray::number(volts, 'f', 4).replace('.', ',') + "\r\n";
}

qint64 writeResultFile(const QByteArray& path, qint64 lines) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray chunk;
    for (qint64 i = 0; i < lines; ++i) {
        chunk += resultLine(i);
        // Writing in pieces of about 1 MiB keeps memory small however many lines are asked for;
        // the rest follows after the loop.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.size();
}

qint64 residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            qint64 kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

} // namespace kestrova::plot::bench
