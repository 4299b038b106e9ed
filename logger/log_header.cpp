#include "log_header.h"

#include <charconv>

namespace kestrova::logger {

QByteArray fileNumber(double value, char decimalSeparator) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    QByteArray number(text, result.ptr - text);
    return number.replace('.', decimalSeparator);
}

QString pacingName(adsapi::StreamPacing pacing) {
    return pacing == adsapi::ComputerClockPacing ? QStringLiteral("часы компьютера")
                                                 : QStringLiteral("часы платы");
}

QByteArray logHeader(const AcquisitionPlan& plan, const QDateTime& firstScan, double scanRate,
                     adsapi::StreamPacing pacing, char decimalSeparator) {
    QByteArray header = "kestrova-log;" + QByteArray::number(LogFormatVersion) + "\r\n";
    header += "Начало (UTC);" + firstScan.toUTC().toString(Qt::ISODateWithMs).toUtf8() + "\r\n";
    header += "Плата;" + plan.boardName.toUtf8() + "\r\n";
    header += "Частота (скан/с);" + fileNumber(scanRate, decimalSeparator) + ';' +
              pacingName(pacing).toUtf8() + "\r\n";
    header += "Время (с)";
    for (const QString& name : plan.columnNames)
        header += ';' + name.toUtf8();
    return header + "\r\n";
}

} // namespace kestrova::logger
