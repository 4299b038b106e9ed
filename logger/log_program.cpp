#include "log_program.h"

#include "acquisition_plan.h"
#include "adsapi_stream.h"
#include "board_catalog.h"
#include "command_line.h"
#include "csv_log_writer.h"
#include "driver/adsapi.h"
#include "driver_scan_source.h"
#include "log_error.h"
#include "log_file.h"
#include "log_run.h"
#include "platform/failure.h"
#include "platform/posix_library_loader.h"
#include "platform/program_directory.h"
#include "platform/regional_format.h"
#include "platform/standard_streams.h"
#include "platform/termination_signals.h"
#include "range_ends.h"
#include "run_report.h"
#include "terminal_control.h"
#include "wav_log_files.h"

#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace kestrova::logger {
namespace {

// The comedi driver library's setting of the analog reference, which --aref gives.
constexpr const char* AnalogReferenceVariable = "ADSAPI_COMEDI_AREF";

void printLine(std::FILE* stream, const QString& text) {
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The separator the file and the messages use: the region's, unless it cannot be one byte.
char decimalSeparator(const LogOptions& options) {
    if (options.decimalPoint)
        return '.';
    const QChar separator = RegionalFormat::fromSystemLocale().decimalSeparator;
    // Anything but a comma becomes a point, so U+066B, the Arabic decimal separator, gives '.'.
    return separator == u',' ? ',' : '.';
}

RunSettings settingsOf(const LogOptions& options) {
    RunSettings settings;
    settings.rate = options.rate;
    settings.scans = options.scans;
    settings.duration = options.duration;
    settings.delay = options.delay;
    settings.preTrigger = options.preTrigger;
    return settings;
}

// The file made anew, never over another one, and its form's writer.
std::unique_ptr<LogWriter> writerFor(const LogOptions& options, const AcquisitionPlan& plan, char separator) {
    const bool wav = options.logForm() == LogForm::Wav;
    LogFile file = options.output.isEmpty() ? LogFile::createFirstFree(".", wav ? ".wav" : ".csv")
                                            : LogFile::create(options.output);
    if (wav)
        return std::make_unique<WavLogFiles>(std::move(file), plan.columns);
    return std::make_unique<CsvLogWriter>(std::move(file), plan.columns, separator);
}

int record(const LogOptions& options, AdsApi& driver) {
    const std::vector<Board> boards = listBoards(driver);
    const Board& board = chooseBoard(boards, options.board);
    const AcquisitionPlan plan = planAcquisition(options, board);
    std::unique_ptr<ScanSource> source = openScanSource(driver, board.number);
    const char separator = decimalSeparator(options);
    std::unique_ptr<LogWriter> log = writerFor(options, plan, separator);
    TerminationSignals termination(nullptr, TerminationSignals::Calls::Interrupted);
    // The progress line goes where the user looks, but not in between the lines of the file itself.
    const bool fileOnTerminal = options.output == LogFile::StandardOutput && ::isatty(STDOUT_FILENO) == 1;
    TerminalControl control(termination, !options.quiet && !fileOnTerminal && ::isatty(STDERR_FILENO) == 1,
                            separator);
    RunOutcome outcome;
    try {
        outcome = runAcquisition(plan, settingsOf(options), *source, *log, control);
    } catch (const LogError&) {
        control.clearProgress();
        throw;
    }
    control.clearProgress();
    printLine(stderr, QStringLiteral("kestrova-log: ") + summaryText(outcome, log->name(), separator) +
                          rangeEndsText(outcome.atRangeEnds));
    if (!outcome.stopFailure.isEmpty())
        printLine(stderr, QStringLiteral("kestrova-log: все сканы записаны, но ") + outcome.stopFailure);
    if (outcome.readerGone) {
        // The usual end of a program whose reader went away, for the shell and `set -o pipefail`.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    return outcome.progress.scansLost > 0 || outcome.scansMissing > 0 ? ScansLostStatus : DoneStatus;
}

// --help, --version and --list.
int printOutput(const QString& text) {
    return standard_streams::printOutput(QStringLiteral("kestrova-log"), text) == 0 ? DoneStatus
                                                                                    : FailedStatus;
}

// The driver's own failures, the missing library above all, in the program's words.
QString failureText(const Failure& failure) {
    if (failure.number() == Failure::FileNotFound) {
        // The loader says "not found" for any library it could not load: one that is there but
        // broken is told apart.
        const bool there = QFileInfo::exists(programDirectory() + QStringLiteral("/libadsapi32.so")) ||
                           !failure.description().contains(QStringLiteral("No such file"));
        return (there ? QStringLiteral("библиотека драйвера libadsapi32.so не загружается: %1")
                      : QStringLiteral("библиотека драйвера libadsapi32.so не найдена ни в папке программы, "
                                       "ни в системных: %1"))
            .arg(failure.description());
    }
    if (failure.number() == Failure::MissingDllEntryPoint)
        return QStringLiteral("в библиотеке драйвера нет операции: %1").arg(failure.description());
    return failure.description();
}

} // namespace

int runLogProgram(int argc, const char* const* argv) {
    try {
        const LogOptions options = parseCommandLine(argc, argv);
        switch (options.mode) {
        case LogOptions::Mode::Help:
            return printOutput(helpText());
        case LogOptions::Mode::Version:
            return printOutput(versionText());
        case LogOptions::Mode::List:
        case LogOptions::Mode::Run:
            break;
        }
        // The comedi driver library reads the inputs' wiring from its environment, at every start.
        if (!options.analogReference.isEmpty())
            qputenv(AnalogReferenceVariable, options.analogReference.toLatin1());
        PosixLibraryLoader loader(programDirectory());
        AdsApi driver(loader);
        if (options.mode == LogOptions::Mode::List) {
            std::vector<Board> boards = listBoards(driver);
            askContinuousRuns(driver, boards);
            return printOutput(boardTable(boards));
        }
        return record(options, driver);
    } catch (const LogError& error) {
        printLine(stderr, QStringLiteral("kestrova-log: ") + error.message());
        return error.kind() == LogError::Kind::WrongCommandLine ? WrongCommandLineStatus : FailedStatus;
    } catch (const Failure& failure) {
        printLine(stderr, QStringLiteral("kestrova-log: ") + failureText(failure));
        return FailedStatus;
    } catch (const std::bad_alloc&) {
        printLine(stderr, QStringLiteral("kestrova-log: не хватило памяти"));
        return FailedStatus;
    }
}

} // namespace kestrova::logger
