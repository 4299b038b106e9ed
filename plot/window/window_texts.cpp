#include "window_texts.h"

#include "platform/file_names.h"

#include <QStringList>

namespace kestrova::plot {

QString fileProblemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return QStringLiteral("файл не найден");
    case FileProblem::NotAFile:
        return QStringLiteral("это не файл");
    case FileProblem::NoAccess:
        return QStringLiteral("нет доступа к файлу");
    case FileProblem::ReadError:
        return QStringLiteral("файл не читается");
    case FileProblem::OutOfMemory:
        return QStringLiteral("измерения файла не помещаются в памяти");
    case FileProblem::UnknownLogVersion:
        return QStringLiteral("файл записан неизвестной версией kestrova-log");
    case FileProblem::BadLogHeader:
        return QStringLiteral("заголовок файла kestrova-log не читается");
    case FileProblem::NotSinglesWav:
        return QStringLiteral(
            "значения файла WAV — не 32-битные числа с плавающей точкой, какие пишет kestrova-log");
    case FileProblem::TooManyScans:
        return QStringLiteral("в файле kestrova-log пропущено больше сканов, чем можно сосчитать");
    }
    return {};
}

QString emptyPlotMessage(const FileFollower& follower) {
    if (!follower.hasFile())
        return QStringLiteral(
            "В папке нет файлов Result*.csv.\nГрафик появится, как только начнётся измерение.");
    if (follower.problem() != FileProblem::None) {
        QString text = fileProblemText(follower.problem());
        text[0] = text[0].toUpper();
        if (follower.problem() == FileProblem::OutOfMemory)
            return text + u'.';
        return text + QStringLiteral(".\nОжидание файла…");
    }
    if (follower.skipped().count > 0)
        return QStringLiteral("В файле нет ни одного измерения.");
    return QStringLiteral("В файле пока нет измерений.\nОжидание…");
}

QString skippedLinesText(const SkippedLines& skipped) {
    QStringList numbers;
    for (const qint64 n : skipped.firstNumbers)
        numbers << QString::number(n);
    QString text =
        QStringLiteral("пропущено строк: %1 (%2 %3%4)")
            .arg(skipped.count)
            .arg(skipped.count == 1 ? QStringLiteral("строка") : QStringLiteral("строки"))
            .arg(numbers.join(QStringLiteral(", ")))
            .arg(skipped.count > static_cast<qint64>(numbers.size()) ? QStringLiteral(", …") : QString());
    return text;
}

QString statusText(const FileFollower& follower) {
    if (!follower.hasFile())
        return QStringLiteral("Ожидание файла Result*.csv в папке %1")
            .arg(file_names::displayPath(follower.directory()));
    QStringList parts{file_names::displayPath(follower.path())};
    if (follower.problem() != FileProblem::None)
        parts << fileProblemText(follower.problem());
    if (follower.skipped().count > 0)
        parts << skippedLinesText(follower.skipped());
    if (follower.unfinishedLine() > 0)
        parts << QStringLiteral("строка %1 ещё не дописана").arg(follower.unfinishedLine());
    if (follower.followsNewest())
        parts << QStringLiteral("следит за новым файлом");
    return parts.join(QStringLiteral(" · "));
}

} // namespace kestrova::plot
