#include "batch_render.h"
#include "command_line.h"
#include "file_dialogs.h"
#include "plot_window.h"
#include "program_directory.h"
#include "result_follower.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

using namespace kestrova::plot;

namespace {

void printLine(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine line = CommandLine::parse(argc, argv);
    switch (line.mode) {
    case CommandLine::Mode::Wrong:
        printLine(stderr, QStringLiteral("kestrova-plot: %1").arg(line.wrong));
        std::fputs(CommandLine::usage().toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Mode::Help:
        std::fputs(CommandLine::usage().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Mode::Batch: {
        // Pictures need no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return renderBatch(line, QLocale(), [](const QString& text) { printLine(stderr, text); });
    }
    case CommandLine::Mode::Window:
        break;
    }
    QApplication app(argc, argv);
    ResultFollower follower;
    QtFileDialogs dialogs;
    PlotWindow window(follower, dialogs, QLocale());
    if (line.file.isEmpty())
        follower.followNewestIn(programDirectory());
    else
        follower.followFile(line.file);
    window.show();
    return app.exec();
}
