/*
 * Puts file problems and tallies of skipped lines into the Russian wording shown to the user. Both
 * functions work from their argument alone and only build a string.
 */
#include "file_texts.h"

#include <QStringList>
#include <utility>

namespace kestrova::plot {

QString fileProblemText(FileProblem problem) {
    // Built once, on the first call; a value without a row here falls through to the empty string
    // below.
    static const std::pair<FileProblem, QString> texts[] = {
        {FileProblem::Missing, QStringLiteral("файл не найден")},
        {FileProblem::NotAFile, QStringLiteral("это не файл")},
        {FileProblem::NoAccess, QStringLiteral("нет доступа к файлу")},
        {FileProblem::ReadError, QStringLiteral("файл не читается")},
        {FileProblem::OutOfMemory, QStringLiteral("измерения файла не помещаются в памяти")},
        {FileProblem::UnknownLogVersion, QStringLiteral("файл записан неизвестной версией kestrova-log")},
        {FileProblem::BadLogHeader, QStringLiteral("заголовок файла kestrova-log не читается")},
        {FileProblem::NotSinglesWav,
         QStringLiteral(
             "значения файла WAV — не 32-битные числа с плавающей точкой, какие пишет kestrova-log")},
        {FileProblem::TooManyScans,
         QStringLiteral("в файле kestrova-log пропущено больше сканов, чем можно сосчитать")},
    };
    for (const auto& [named, text] : texts)
        if (named == problem)
            return text;
    return {};
}

QString skippedLinesText(const SkippedLines& skipped) {
    QStringList numbers;
    for (const qint64 n : skipped.firstNumbers)
        numbers << QString::number(n);
    // A count of 12 with first numbers 3, 5 and 9 gives "пропущено строк: 12 (строки 3, 5, 9, …)".
    // The ellipsis appears only when more lines were skipped than are listed, and a count of 1
    // takes the singular "строка".
    QString text =
        QStringLiteral("пропущено строк: %1 (%2 %3%4)")
            .arg(skipped.count)
            .arg(skipped.count == 1 ? QStringLiteral("строка") : QStringLiteral("строки"))
            .arg(numbers.join(QStringLiteral(", ")))
            .arg(skipped.count > static_cast<qint64>(numbers.size()) ? QStringLiteral(", …") : QString());
    return text;
}

} // namespace kestrova::plot
