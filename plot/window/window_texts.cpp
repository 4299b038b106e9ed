/*
 * Words the state of a FileFollower for the user, once as the message that stands in for an empty
 * plot and once as the status line. Both functions only query the follower and ask hasFile()
 * first, because the texts after that check concern a particular file.
 */
#include "window_texts.h"

#include "file_texts.h"
#include "platform/file_names.h"
#include "platform/result_file_names.h"

#include <QStringList>

namespace kestrova::plot {

QString emptyPlotMessage(const FileFollower& follower) {
    if (!follower.hasFile())
        return QStringLiteral("В папке нет файлов %1.\nГрафик появится, как только начнётся измерение.")
            .arg(result_file_names::pattern());
    // A problem outranks skipped lines: the message gives one reason, while the status line lists
    // both.
    if (follower.problem() != FileProblem::None) {
        QString text = fileProblemText(follower.problem());
        text[0] = text[0].toUpper();
        // Running out of memory gets a plain full stop, without the promise to wait for the file.
        if (follower.problem() == FileProblem::OutOfMemory)
            return text + u'.';
        return text + QStringLiteral(".\nОжидание файла…");
    }
    if (follower.skipped().count > 0)
        return QStringLiteral("В файле нет ни одного измерения.");
    return QStringLiteral("В файле пока нет измерений.\nОжидание…");
}

QString statusText(const FileFollower& follower) {
    if (!follower.hasFile())
        return QStringLiteral("Ожидание файла %1 в папке %2")
            .arg(result_file_names::pattern(), file_names::displayPath(follower.directory()));
    // Collected as a list so that a missing part leaves no stray separator.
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
