/*
 * Runs the plot program: it settles on a Qt platform, lets Qt take its own options and then acts
 * on the parsed command line. Wrong options, help, version and batch pictures return an exit code
 * before any window is made. Window mode connects a follower to a window and stays in the event
 * loop.
 */
#include "batch_render.h"
#include "command_line.h"
#include "file_dialogs.h"
#include "file_follower.h"
#include "newest_result_file.h"
#include "platform/qt_translations.h"
#include "platform/standard_streams.h"
#include "plot_window.h"
#include "qt_notices.h"

#include <QApplication>
#include <cstdio>

using namespace kestrova::plot;

namespace {

void printLine(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int printOutput(const QString& text) {
    return kestrova::standard_streams::printOutput(QStringLiteral("kestrova-plot"), text);
}

// A platform named in QT_QPA_PLATFORM counts as a display. So main has to ask this before it sets
// the variable itself: asked afterwards, the answer would be yes on a machine without a display.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    kestrova::standard_streams::openClosed();
    // Pictures and the help need no display. Qt takes out its own options (-platform, -style,
    // -qwindowgeometry, ...) as the application starts, so ours are read after that.
    const bool display = displayAvailable();
    if ((!display || CommandLine::asksForPicture(argc, argv)) &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    quietenRuntimeDirectoryNotice();
    QApplication app(argc, argv);
    kestrova::installQtTranslations(app);
    const CommandLine line = CommandLine::parse(argc, argv);
    switch (line.mode) {
    case CommandLine::Mode::Wrong:
        // One line, so that a script can show it as it is.
        printLine(stderr, QStringLiteral("kestrova-plot: %1 (ключи: kestrova-plot --help)").arg(line.wrong));
        return 2;
    case CommandLine::Mode::Help:
        return printOutput(CommandLine::usage());
    case CommandLine::Mode::Version:
        return printOutput(CommandLine::versionText());
    case CommandLine::Mode::Batch:
        return renderBatch(line.request, QLocale(), [](const QString& text) { printLine(stderr, text); });
    case CommandLine::Mode::Window:
        break;
    }
    // Only window mode gets here. The offscreen platform let the application object start without
    // a display, so the user gets this message instead of Qt's abort.
    if (!display) {
        printLine(stderr,
                  QStringLiteral("kestrova-plot: дисплей не найден; запустите программу на рабочем столе, "
                                 "или нарисуйте файл ключом --png"));
        return 1;
    }
    // Both are declared before the window that is given them, so they are destroyed after it.
    FileFollower follower;
    QtFileDialogs dialogs;
    PlotWindow window(follower, dialogs, QLocale());
    if (line.request.files.isEmpty())
        follower.followNewestIn(programFolder());
    else
        follower.followFile(line.request.files.front());
    // With files a, b and c, a is followed and b and c are added here; with one file or none the
    // loop does nothing.
    for (qsizetype i = 1; i < line.request.files.size(); ++i)
        window.addFile(line.request.files[i]);
    window.show();
    return app.exec();
}
