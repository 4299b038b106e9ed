/*
 * Builds the bytes of a log in memory. The constructor fills the header, scan() and gap() append
 * to the body and advance one shared scan counter, and bytes() joins the two. Times come from that
 * counter, so the calls must follow the order of the lines in the file.
 */
#include "log_file_writer.h"

namespace kestrova::plot::testing {

LogFileWriter::LogFileWriter(QStringList columns, double rate, char decimalPoint, QByteArray start)
    : rate_(rate), decimalPoint_(decimalPoint) {
    header_[0] = "kestrova-log;1";
    header_[1] = "Начало (UTC);" + start;
    header_[2] = "Плата;PCI-1713 I/O=E800H";
    // A whole rate is written without decimals, 1000 as "1000"; another gets three, 333.333 as
    // "333,333".
    header_[3] = "Частота (скан/с);" + number(rate, rate == double(qint64(rate)) ? 0 : 3);
    header_[4] = "Время (с);" + columns.join(u';').toUtf8();
}

QByteArray LogFileWriter::number(double value, int decimals) const {
    QByteArray text = QByteArray::number(value, 'f', decimals);
    if (decimals > 0)
        text.replace('.', decimalPoint_);
    return text;
}

LogFileWriter& LogFileWriter::scan(const std::vector<double>& values, int decimals) {
    // At most twelve significant digits without trailing zeros: scan 1502 at a rate of 1000 gives
    // "1,502".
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
    QByteArray time = QByteArray::number(double(nextScan_) / rate_, 'g', 12);
    time.replace('.', decimalPoint_);
    // The time is that of the first lost scan, as the counter moves afterwards.
    body_ += "Пропущено сканов;" + QByteArray::number(lost) + ";с (с);" + time + "\r\n";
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
