#include "result_file.h"

#include "core/app_context.h"
#include "core/reports.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "platform/failure.h"
#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/number_text.h"
#include "platform/platform.h"

#include <QDir>
#include <limits>
#include <memory>

namespace kestrova {
namespace {

// Writing through a file number that was never opened, as after a failed open.
Failure badFileNumber() {
    return {52, QStringLiteral("Bad file name or number")};
}

} // namespace

void ResultFile::open(Trap& t) {
    Platform& platform = context_.platform;
    t.at(4);
    std::int32_t counter = 1;
    t.at(5);
    QString candidate = QStringLiteral("Result.csv");
    t.at(6);
    while (platform.files.fileExists(platform.programFile(candidate))) {
        t.at(7);
        candidate = QStringLiteral("Result_%1.csv").arg(counter);
        t.at(8);
        if (counter == std::numeric_limits<std::int32_t>::max())
            throw Failure::overflow();
        ++counter;
        t.at(6);
    }
    t.at(10);
    path_ = platform.programFile(candidate);
    t.at(11);
    // A file still open from an unfinished measurement is closed, not written on.
    context_.state.resultFileHandle.reset();
    t.at(12);
    context_.state.resultFileHandle = platform.resultOutput.create(path_);
}

void ResultFile::appendLine(std::int64_t milliseconds, const QString& readingText) {
    const std::unique_ptr<OutputFile>& file = context_.state.resultFileHandle;
    if (!file)
        throw badFileNumber();
    const QString seconds = numbers::formatSeconds(milliseconds, context_.platform.regional);
    // Put together in one piece: a line is made for every reading.
    QString line;
    line.reserve(seconds.size() + 1 + readingText.size());
    line += seconds;
    line += u';';
    line += readingText;
    file->writeLine(line);
}

void ResultFile::reportAndClose(Trap& t) {
    t.at(6);
    context_.reports.message(QStringLiteral("Измерения сохранены в файле ") +
                             file_names::readable(QDir::toNativeSeparators(path_)) + u'.');
    t.at(7);
    // Closing a file that never opened does nothing. The handle is let go even if the close
    // reports trouble, so nothing is written to that file again. A failed sync is reported,
    // and the finish goes on: stopping here would strand the user in a window whose timers
    // are already off, with the main window still hidden.
    if (std::unique_ptr<OutputFile> file = std::move(context_.state.resultFileHandle)) {
        try {
            file->close();
        } catch (const Failure& failure) {
            showFailureReport(context_.reports, t, failure);
        }
    }
}

} // namespace kestrova
