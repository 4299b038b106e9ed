/*
 * Builds the bytes of a log file in memory for tests. The constructor fills the header lines,
 * scan() and gap() append to the body and move one shared scan counter on, and bytes() joins the
 * two. Scans and gaps must be added in file order, as each is placed by that counter.
 */
#include "log_file_writer.h"

#include "log_format/log_description.h"
#include "scan_format.h"

namespace kestrova::plot::testing {

LogFileWriter::LogFileWriter(QStringList columns, double rate, char decimalPoint, QByteArray start)
    : rate_(rate), decimalPoint_(decimalPoint) {
    // The header as the logger writes it.
    log_format::LogDescription log;
    log.start = QDateTime::fromString(QString::fromLatin1(start), Qt::ISODateWithMs);
    log.board = QStringLiteral("PCI-1713 I/O=E800H");
    log.rate = rate;
    for (const QString& column : columns)
        log.columns.push_back({column});
    const QList<QByteArray> lines = log_format::headerText(log, decimalPoint).split('\n');
    // The split at LF leaves a CR on each line; it is cut off here because bytes() adds CR LF
    // again.
    for (int i = 0; i < log_format::HeaderLines; ++i)
        header_[i] = lines[i].chopped(1);
    // A start the logger would not write stays as the test gave it.
    header_[1] =
        QByteArray(log_format::StartKey.data(), qsizetype(log_format::StartKey.size())) + ';' + start;
}

QByteArray LogFileWriter::number(double value, int decimals) const {
    QByteArray text = QByteArray::number(value, 'f', decimals);
    if (decimals > 0)
        text.replace('.', decimalPoint_);
    return text;
}

LogFileWriter& LogFileWriter::scan(const std::vector<double>& values, int decimals) {
    // At a rate of 1000, scan 1234 gets 1.234, or 1,234 with a decimal comma.
    QByteArray time = QByteArray::number(double(nextScan_) / rate_, 'g', 12);
    time.replace('.', decimalPoint_);
    body_ += time;
    for (const double v : values)
        body_ += ';' + number(v, decimals);
    body_ += "\r\n";
    ++nextScan_;
    return *this;
}

LogFileWriter& LogFileWriter::gap(qint64 lost) {
    logger::LineBuffer line;
    // Takes the number of the first lost scan, so the counter moves on only afterwards: after 3
    // scans, gap(10) passes 3 and the next scan is 13.
    logger::ScanFormat({}, rate_, decimalPoint_).appendGap(line, lost, nextScan_);
    body_ += QByteArray(line.data(), qsizetype(line.size()));
    nextScan_ += lost;
    return *this;
}

LogFileWriter& LogFileWriter::headerLine(int number, const QByteArray& line) {
    header_[number - 1] = line;
    return *this;
}

QByteArray LogFileWriter::bytes() const {
    QByteArray all;
    for (const QByteArray& line : header_)
        all += line + "\r\n";
    return all + body_;
}

} // namespace kestrova::plot::testing
