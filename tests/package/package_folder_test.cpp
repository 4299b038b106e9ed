// The portable folder as a user gets it: packed by CPack from this build and unpacked with tar
// into a new folder whose path holds a space and Cyrillic letters (make_archive.cmake, run by
// ctest before these tests). The programs run as separate processes from another folder.
#include "app/version.h"
#include "debian_packages.h"
#include "exec_line.h"
#include "support/printing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;

// Runs the programs of the unpacked folder as child processes and judges them by what they leave
// behind: exit code, output, files written and the libraries that /proc shows as mapped. The
// PackageFolder fixture finds the folder, gives each test a fresh home and working folder, and
// starts the processes; free helpers read files, the menu entry and the process table. The tests
// share the one unpacked folder, so each must leave it as it was. The timeout is in milliseconds
// and counts anew for each wait that uses it.
constexpr int ProcessTimeout = 20000;

// A file that cannot be opened reads as empty. driverLoaded relies on this: when a process is
// gone, its maps file gives no bytes and the search in it just fails. Files in /proc report size
// 0, yet readAll still reads them to their end.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString machine() {
    // Zeroed first, so a failing uname gives an empty name instead of stray bytes. On a 64-bit PC
    // the result is "x86_64".
    utsname name{};
    uname(&name);
    return QString::fromLatin1(name.machine);
}

// Files under a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    // Only files are listed, so a tree of empty folders gives an empty list, as does a folder that
    // does not exist. Hidden brings in dot files, so a stray one fails a comparison too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. QString compares by code unit, so capitals come first:
    // "README.txt" stands before "card-driver/Kbuild".
    files.sort();
    return files;
}

bool isElf(const QString& path) {
    // The literal is split because 'E' is a hex digit: in one piece, the escape would read "\x7fE"
    // as its number.
    return bytesOf(path).startsWith("\x7f"
                                    "ELF");
}

// The one line of the entry that a launcher reads for the command.
QString execValueOf(const QString& entryFile) {
    // The first match wins, and the key must open the line, so "TryExec=" does not count. The
    // value comes back with its escapes and quotes, as splitExecValue wants it. Without such a
    // line the result is empty, which splits into no arguments and so matches no expected command.
    for (const QByteArray& line : bytesOf(entryFile).split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

// What run() brings back. inTime is to be checked first: it is false when the time ran out and
// also when the program could not be started, and then the other fields do not tell of an end that
// the program chose itself.
struct Finished {
    bool inTime = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

class PackageFolder : public ::testing::Test {
protected:
    PackageFolder() {
        const QStringList top = QDir(QStringLiteral(KESTROVA_UNPACK_FOLDER))
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // No entry, or more than one, leaves the folder name empty. The failure is reported in
        // SetUp, since a fatal ASSERT cannot stand in a constructor.
        if (top.size() == 1)
            folder = QDir(QStringLiteral(KESTROVA_UNPACK_FOLDER)).filePath(top.first());
        QDir().mkpath(home.path());
    }
    // Whatever a test made the program write, so that the next one finds the folder as unpacked.
    ~PackageFolder() override {
        QDir programFolder(folder);
        // "Result*" covers both the Result.csv that the plot test writes and the Result.png drawn
        // from it. A test that makes the folder's programs write under another name must add it
        // here or remove it itself.
        for (const QString& made : programFolder.entryList({u"Settings.ini"_s, u"Result*"_s}, QDir::Files))
            programFolder.remove(made);
    }

    // A fatal failure here keeps the test's body from running, so the tests can use the folder
    // without checking it again.
    void SetUp() override { ASSERT_FALSE(folder.isEmpty()) << "the archive did not unpack into one folder"; }

    QString program() const { return folder + u"/kestrova"_s; }

    // A user's session without a display: a home of its own and no menu folder chosen.
    QProcessEnvironment session() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without the XDG variables the data folder falls back to .local/share under HOME, which
        // is the temporary home below. An inherited LD_LIBRARY_PATH could make the loader pick
        // other libraries than a user's system would.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                                 "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "LD_LIBRARY_PATH"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"HOME"_s, home.path());
        // QTemporaryDir makes its folder accessible to its owner only, as the runtime directory
        // has to be.
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // LC_ALL outranks LANG and the other LC_ variables, so the machine's own language cannot
        // change the output, while UTF-8 keeps the Cyrillic paths and messages intact.
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        return environment;
    }
    QProcessEnvironment offscreen() const {
        QProcessEnvironment environment = session();
        // Qt's offscreen platform lets the program create its windows without any display server.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return environment;
    }

    void start(QProcess& process, const QString& file, const QStringList& arguments,
               const QProcessEnvironment& environment) const {
        process.setProgram(file);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        // The working folder is a temporary one apart from the program's, so a file written by a
        // relative path shows up there, and the folder's own driver cannot be found by chance
        // through the current directory.
        process.setWorkingDirectory(workingFolder.path());
        process.start();
    }

    Finished run(const QString& file, const QStringList& arguments,
                 const QProcessEnvironment& environment) const {
        QProcess process;
        start(process, file, arguments, environment);
        Finished finished;
        // QProcess collects both output channels while it waits, so a talkative program does not
        // block on a full pipe.
        finished.inTime = process.waitForFinished(ProcessTimeout);
        if (!finished.inTime) {
            // The second wait reaps the killed process, so the QProcess is not destroyed while it
            // still runs, and what the program printed until then can still be read for the
            // failure message.
            process.kill();
            process.waitForFinished();
        }
        finished.status = process.exitStatus();
        finished.code = process.exitCode();
        finished.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        finished.err = QString::fromLocal8Bit(process.readAllStandardError());
        return finished;
    }

    // The load step of the main window opens the driver: once the folder's library is mapped,
    // the program has started from that folder.
    static bool driverLoaded(qint64 pid, const QString& programFolder) {
        const QByteArray library = QFile::encodeName(programFolder + u"/libadsapi32.so"_s);
        // The maps file is read again on each try, until the path appears or the time runs out.
        // The process must still be running, so callers kill it only afterwards.
        return QTest::qWaitFor([&] { return bytesOf(u"/proc/%1/maps"_s.arg(pid)).contains(library); },
                               ProcessTimeout);
    }

    // Files that the program mapped, by their paths.
    static QStringList mappedLibraries(qint64 pid) {
        QStringList libraries;
        // Takes the path at the end of a maps line, with or without a version:
        // "/usr/lib/libfoo.so" and "/usr/lib/libfoo.so.6.2" both match. The path must be absolute
        // and free of blanks, as those of the Qt plugins sought here are.
        static const QRegularExpression library(u"\\s(/\\S*\\.so(\\.[0-9.]+)?)$"_s);
        for (const QByteArray& line : bytesOf(u"/proc/%1/maps"_s.arg(pid)).split('\n')) {
            const QRegularExpressionMatch match = library.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                libraries << match.captured(1);
        }
        // A library is mapped in several segments, each with a line of its own. Without this step
        // one plugin would count several times and the check for exactly one would fail.
        libraries.removeDuplicates();
        return libraries;
    }

    QStringList elfFiles() const {
        // Found by content, not by name or mode, so a newly shipped program or library is covered
        // by the binary checks without being listed. The paths are absolute, ready for readelf and
        // ldd.
        QStringList binaries;
        for (const QString& file : filesUnder(folder))
            if (isElf(folder + u'/' + file))
                binaries << folder + u'/' + file;
        return binaries;
    }

    // The packages that the user README asks to install: its "apt-get install" lines.
    QStringList listedPackages() const {
        // "sudo apt-get install a b" gives "a" and "b", and several such lines add up. Each word
        // after "install" is taken as a package name, so an option written there would be looked
        // up as a package.
        static const QRegularExpression install(u"^\\s*(sudo\\s+)?apt-get install\\s+(.+)$"_s,
                                                QRegularExpression::MultilineOption);
        QStringList packages;
        auto it = install.globalMatch(QString::fromUtf8(bytesOf(folder + u"/README.txt"_s)));
        while (it.hasNext())
            packages << it.next().captured(2).split(u' ', Qt::SkipEmptyParts);
        return packages;
    }

    QString folder;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir workingFolder;
};

TEST_F(PackageFolder, HoldsTheProgramItsDriversItsPagesAndNothingElseInOneTopFolder) {
    EXPECT_EQ(QFileInfo(folder).fileName(),
              u"kestrova-%1-linux-%2"_s.arg(QLatin1String(ProgramVersion), machine()));
    // The comparison is exact in both directions: a file added to the package fails the test until
    // it is listed here, just as a missing one does.
    QStringList expected{u"Kestrova.html"_s,
                         u"LICENSE"_s,
                         u"README.txt"_s,
                         u"drivers/stand-in/libadsapi32.so"_s,
                         u"kestrova"_s,
                         u"kestrova-log"_s,
                         u"kestrova.png"_s,
                         u"kestrova.svg"_s,
                         u"libadsapi32.so"_s,
                         u"card-driver/Kbuild"_s,
                         u"card-driver/dkms.conf"_s,
                         u"card-driver/install.sh"_s,
                         u"card-driver/pci1710-continuous-lists.patch"_s,
                         u"card-driver/prepare-source.sh"_s};
    // The plot and the comedi driver are in the folder wherever the build made them.
    for (const QString& optional : {u"kestrova-plot"_s, u"drivers/comedi/libadsapi32.so"_s})
        if (QFileInfo::exists(folder + u'/' + optional))
            expected << optional;
    // Puts the list into the order that filesUnder gives; the literal above is not in it.
    expected.sort();
    EXPECT_EQ(filesUnder(folder), expected);

    // The execute bits have to survive both the packing and the unpacking.
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    for (const QString& script : {u"card-driver/install.sh"_s, u"card-driver/prepare-source.sh"_s})
        EXPECT_TRUE(QFileInfo(folder + u'/' + script).isExecutable()) << script.toStdString();
    EXPECT_EQ(bytesOf(folder + u"/libadsapi32.so"_s), bytesOf(folder + u"/drivers/stand-in/libadsapi32.so"_s))
        << "the stand-in is the active driver out of the box";
    // The size has to be exact because registering installs this picture under hicolor/256x256.
    // The reader takes it from the picture's header.
    EXPECT_EQ(QImageReader(folder + u"/kestrova.png"_s).size(), QSize(256, 256));
    EXPECT_TRUE(bytesOf(folder + u"/kestrova.svg"_s).contains("<svg"));
}

TEST_F(PackageFolder, NoBinaryLooksIntoTheBuildTree) {
    const QStringList binaries = elfFiles();
    // Guards against a loop over nothing: if elfFiles found no binaries, all the checks below
    // would pass unseen.
    ASSERT_GE(binaries.size(), 3);
    for (const QString& binary : binaries) {
        const Finished dynamic = run(u"readelf"_s, {u"-d"_s, binary}, session());
        ASSERT_EQ(dynamic.code, 0) << binary.toStdString() << ": " << dynamic.err.toStdString();
        // Any such entry fails, even one relative to the binary, since the loader would search its
        // folders for libraries.
        EXPECT_FALSE(dynamic.out.contains(u"(RPATH)"_s) || dynamic.out.contains(u"(RUNPATH)"_s))
            << binary.toStdString() << "\n"
            << dynamic.out.toStdString();
        // Looks for the source and build paths anywhere in the file, so paths in messages or debug
        // data are found as well as those in the dynamic section.
        const QByteArray bytes = bytesOf(binary);
        for (const char* tree : {KESTROVA_SOURCE_DIR, KESTROVA_BUILD_DIR})
            EXPECT_FALSE(bytes.contains(tree)) << binary.toStdString() << " holds " << tree;
    }
}

// One row of the command line table. The version and the folder's path are not written out in it:
// "%1" and FolderMark stand for them in inOutput, and the test puts them in. The default for
// environment lets most rows leave it out.
struct CommandLineRun {
    const char* name;
    QStringList arguments;
    bool offscreen;
    int exitCode;
    QStringList inOutput; // each must appear on standard output; empty: no output at all
    QString errors;       // standard error, exactly
    // Changes to the session: "NAME=value" sets a variable, "NAME" removes it.
    QStringList environment = {};
};

// The line end belongs to the text because standard error is compared in full. It has to be
// defined above the table, which joins it into its rows: objects in one source file are
// initialized from top to bottom.
const QString NoDataHome =
    u"нет папки данных пользователя: ни XDG_DATA_HOME, ни HOME не задают абсолютный путь\n"_s;

// Replaced only where it is a whole entry of inOutput, not inside a longer text.
const QString FolderMark = u"<folder>"_s;

// In these rows, 0 means the request was answered, 1 that it was understood but could not be
// carried out, and 2 that the command line itself was wrong.
const CommandLineRun CommandLineRuns[] = {
    {"version without a display", {u"--version"_s}, false, 0, {u"Kestrova %1\n"_s}, {}},
    {"version after Qt's platform option",
     {u"-platform"_s, u"offscreen"_s, u"-v"_s},
     false,
     0,
     {u"Kestrova %1\n"_s},
     {}},
    {"help names every option and the folder's files",
     {u"--help"_s},
     false,
     0,
     {u"--version"_s, u"--register-app"_s, u"--unregister-app"_s, u"-platform"_s, FolderMark,
      u"Settings.ini"_s, u"Result.csv"_s, u"libadsapi32.so"_s, u"drivers/stand-in/libadsapi32.so"_s},
     {}},
    {"help after Qt's style option", {u"-style"_s, u"Fusion"_s, u"-h"_s}, true, 0, {u"--register-app"_s}, {}},
    {"an unknown option",
     {u"--bogus"_s},
     false,
     2,
     {},
     u"kestrova: Неизвестный параметр «--bogus». См. kestrova --help.\n"_s},
    {"an unknown option with a display",
     {u"--bogus"_s},
     true,
     2,
     {},
     u"kestrova: Неизвестный параметр «--bogus». См. kestrova --help.\n"_s},
    {"a stray argument",
     {u"Result.csv"_s},
     true,
     2,
     {},
     u"kestrova: Лишний аргумент «Result.csv». См. kestrova --help.\n"_s},
    {"no option and no display",
     {},
     false,
     1,
     {},
     u"kestrova: дисплей не найден; запустите программу на рабочем столе или под xvfb-run.\n"_s},
    {"unregistering with nothing registered says so",
     {u"--unregister-app"_s},
     false,
     0,
     {u"Пункта меню Kestrova нет: убирать нечего.\n"_s},
     {}},
    // The base directory rules ignore a relative path: nothing goes to /.local or the working folder.
    {"registering with an empty HOME",
     {u"--register-app"_s},
     false,
     1,
     {},
     u"kestrova: не удалось добавить пункт меню: "_s + NoDataHome,
     {u"HOME="_s}},
    {"registering with a relative HOME and XDG_DATA_HOME",
     {u"--register-app"_s},
     false,
     1,
     {},
     u"kestrova: не удалось добавить пункт меню: "_s + NoDataHome,
     {u"HOME=lab"_s, u"XDG_DATA_HOME=data"_s}},
    {"unregistering with neither HOME nor XDG_DATA_HOME",
     {u"--unregister-app"_s},
     false,
     1,
     {},
     u"kestrova: не удалось убрать пункт меню: "_s + NoDataHome,
     {u"HOME"_s}},
};

class FolderCommandLine : public PackageFolder, public ::testing::WithParamInterface<CommandLineRun> {};

// Each run ends by itself: no window waits, and nothing is written anywhere.
TEST_P(FolderCommandLine, AnswersAndEndsWithoutAWindow) {
    const CommandLineRun& row = GetParam();
    QProcessEnvironment environment = row.offscreen ? offscreen() : session();
    // "HOME=lab" sets HOME to "lab" and "HOME=" sets it to an empty value, while "HOME" alone
    // removes it. Empty and missing are separate cases in the table.
    for (const QString& change : row.environment) {
        if (change.contains(u'='))
            environment.insert(change.section(u'=', 0, 0), change.section(u'=', 1));
        else
            environment.remove(change);
    }
    const Finished finished = run(program(), row.arguments, environment);
    ASSERT_TRUE(finished.inTime) << "still running: a window is open";
    EXPECT_EQ(finished.status, QProcess::NormalExit);
    EXPECT_EQ(finished.code, row.exitCode);
    if (row.inOutput.isEmpty()) {
        EXPECT_EQ(finished.out.toStdString(), "");
    }
    // Taken by value, because replace() changes the string in place and the table's row is const.
    for (QString expected : row.inOutput) {
        expected = expected == FolderMark ? folder : expected.replace(u"%1"_s, QLatin1String(ProgramVersion));
        EXPECT_TRUE(finished.out.contains(expected)) << expected.toStdString() << " not in:\n"
                                                     << finished.out.toStdString();
    }
    // Exact, so even a warning printed by Qt fails the row.
    EXPECT_EQ(finished.err.toStdString(), row.errors.toStdString());
    EXPECT_EQ(filesUnder(workingFolder.path()), QStringList{});
    // Settings are saved when a session with a window ends; a run that only answers must not leave
    // a settings file.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/Settings.ini"_s));
}

// The free text of each row's name passes through caseName, since GoogleTest does not accept
// blanks or punctuation in a test name.
INSTANTIATE_TEST_SUITE_P(Runs, FolderCommandLine, ::testing::ValuesIn(CommandLineRuns),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Needs the program to end on SIGTERM as its close box would, saving the settings.
TEST_F(PackageFolder, EndsOnSigtermWithItsSettingsInItsFolderAndNothingInTheWorkingFolder) {
    QProcess kestrova;
    start(kestrova, program(), {}, offscreen());
    ASSERT_TRUE(kestrova.waitForStarted());
    // A signal sent too early could find the program still without its own handling of SIGTERM and
    // kill it. The mapped driver shows that the start has reached the main window's load step.
    ASSERT_TRUE(driverLoaded(kestrova.processId(), folder));

    kestrova.terminate();
    ASSERT_TRUE(kestrova.waitForFinished(ProcessTimeout));
    EXPECT_EQ(kestrova.exitStatus(), QProcess::NormalExit) << "SIGTERM killed it instead of ending it";
    EXPECT_EQ(kestrova.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Settings.ini"_s));
    EXPECT_EQ(filesUnder(workingFolder.path()), QStringList{});
}

TEST_F(PackageFolder, PlotDrawsAResultFileOfTheFolder) {
    const QString plot = folder + u"/kestrova-plot"_s;
    // The plot program is an optional part of the build, as in the list of the folder's files.
    if (!QFileInfo::exists(plot))
        GTEST_SKIP() << "this build has no kestrova-plot";
    const QString result = folder + u"/Result.csv"_s;
    QFile file(result);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four pairs of numbers, separated by semicolons and ended by CR LF.
    file.write("0.1;1.25\r\n0.2;1.5\r\n0.3;1.125\r\n0.4;0.875\r\n");
    file.close();
    const QString picture = folder + u"/Result.png"_s;

    const Finished finished = run(plot, {u"--png"_s, picture, result}, offscreen());
    ASSERT_TRUE(finished.inTime);
    EXPECT_EQ(finished.code, 0) << finished.err.toStdString();
    // The picture's header has to be readable; a file that merely exists is not enough.
    EXPECT_TRUE(QImageReader(picture).size().isValid()) << "no picture at " << picture.toStdString();
}

// kestrova-log finds the folder's driver from anywhere and writes into the current folder.
TEST_F(PackageFolder, LogRecordsThroughTheFolderDriverIntoTheCurrentFolder) {
    const Finished finished = run(folder + u"/kestrova-log"_s,
                                  {u"-c"_s, u"0-3"_s, u"-f"_s, u"1000"_s, u"-n"_s, u"100"_s}, session());
    ASSERT_TRUE(finished.inTime);
    EXPECT_EQ(finished.code, 0) << finished.err.toStdString();
    EXPECT_EQ(filesUnder(workingFolder.path()), QStringList{u"Log.csv"_s});
    const QList<QByteArray> lines = bytesOf(workingFolder.filePath(u"Log.csv"_s)).split('\n');
    // 100 is the count given with -n, and the last 1 is the empty piece that split() leaves after
    // the final line end. With the 5 lines that are not records, that makes 106.
    EXPECT_EQ(lines.size(), 5 + 100 + 1);
    QFile::remove(workingFolder.filePath(u"Log.csv"_s));
}

// The user README's commands that switch the driver, run in the folder while kestrova-log records
// from it: each puts its driver in place, and the running logger goes on with the one it loaded.
TEST_F(PackageFolder, TheReadmesDriverSwitchLeavesARunningLoggerItsDriver) {
    if (!QFileInfo::exists(folder + u"/drivers/comedi/libadsapi32.so"_s))
        GTEST_SKIP() << "this build has no comedi driver";
    // Matches an indented command ending in "drivers/comedi/libadsapi32.so libadsapi32.so". The
    // first group is the whole command to run, the second the driver's folder, here "comedi".
    static const QRegularExpression switchLine(
        u"^\\s+(\\S.* drivers/(\\S+)/libadsapi32\\.so libadsapi32\\.so)$"_s,
        QRegularExpression::MultilineOption);
    QStringList commands;
    QStringList drivers;
    auto it = switchLine.globalMatch(QString::fromUtf8(bytesOf(folder + u"/README.txt"_s)));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        commands << match.captured(1);
        drivers << match.captured(2);
    }
    ASSERT_EQ(drivers, (QStringList{u"comedi"_s, u"stand-in"_s})) << "the README's switch lines";
    // Whatever happens, the next test finds the stand-in active, as unpacked.
    const auto standInAgain = qScopeGuard([&] {
        // The removal has to come first, because QFile::copy refuses to overwrite. The guard is
        // declared before the logger, so on an early return the logger is destroyed first and the
        // driver is restored after that.
        QFile::remove(folder + u"/libadsapi32.so"_s);
        QFile::copy(folder + u"/drivers/stand-in/libadsapi32.so"_s, folder + u"/libadsapi32.so"_s);
    });

    const QString log = workingFolder.filePath(u"Log.csv"_s);
    QProcess logger;
    // No -n is given, so the logger records until it is told to stop.
    start(logger, folder + u"/kestrova-log"_s, {u"-c"_s, u"0"_s, u"-f"_s, u"1000"_s, u"-q"_s}, session());
    const auto grows = [&] {
        // Measured anew at each call, so every call demands more than 1000 further bytes: from
        // 4000, the file has to pass 5000. A file that is not there yet counts as 0.
        const qint64 before = QFileInfo(log).size();
        return QTest::qWaitFor([&] { return QFileInfo(log).size() > before + 1000; }, ProcessTimeout);
    };
    // The logger must have loaded its driver and be recording before the first switch, or the loop
    // would prove nothing about a running one.
    ASSERT_TRUE(grows());
    for (int i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].toStdString());
        QProcess shell;
        // The README's commands name the drivers by paths relative to the folder.
        shell.setWorkingDirectory(folder);
        shell.start(u"sh"_s, {u"-c"_s, commands[i]});
        ASSERT_TRUE(shell.waitForFinished(ProcessTimeout));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        EXPECT_EQ(bytesOf(folder + u"/libadsapi32.so"_s),
                  bytesOf(folder + u"/drivers/%1/libadsapi32.so"_s.arg(drivers[i])));
        // The command has to put a new file in place. Writing into the old one would change the
        // code that the logger has mapped and could crash it.
        EXPECT_TRUE(grows()) << "the logger stopped recording";
    }
    logger.terminate();
    ASSERT_TRUE(logger.waitForFinished(ProcessTimeout));
    EXPECT_EQ(logger.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logger.exitCode(), 0) << logger.readAllStandardError().toStdString();
}

TEST_F(PackageFolder, RegistersInTheMenuStartsFromTheEntryAndUnregisters) {
    const QString applications = home.filePath(u".local/share/applications"_s);
    const QString icons = home.filePath(u".local/share/icons"_s);
    const QString entry = applications + u"/kestrova.desktop"_s;
    // The second pass registers over an existing entry, which must succeed and add nothing.
    for (int time = 0; time < 2; ++time) {
        const Finished registered = run(program(), {u"--register-app"_s}, session());
        ASSERT_EQ(registered.code, 0) << registered.err.toStdString();
        EXPECT_TRUE(registered.out.contains(entry)) << registered.out.toStdString();
    }
    EXPECT_EQ(filesUnder(applications), QStringList{u"kestrova.desktop"_s})
        << "registering twice makes one entry";
    EXPECT_EQ(filesUnder(icons),
              (QStringList{u"hicolor/256x256/apps/kestrova.png"_s, u"hicolor/scalable/apps/kestrova.svg"_s}));
    const Finished validated = run(u"desktop-file-validate"_s, {entry}, session());
    EXPECT_EQ(validated.code, 0);
    // The validator can print warnings and still exit with 0, so its output has to be empty too.
    EXPECT_EQ((validated.out + validated.err).toStdString(), "");

    const std::optional<QStringList> command = testing::splitExecValue(execValueOf(entry));
    ASSERT_TRUE(command.has_value()) << execValueOf(entry).toStdString();
    // The entry holds the resolved path of the program and no further argument. One element also
    // shows that the space in the folder's path was quoted correctly.
    ASSERT_EQ(*command, QStringList{QFileInfo(program()).canonicalFilePath()});
    QProcess started;
    start(started, command->first(), command->mid(1), offscreen());
    ASSERT_TRUE(started.waitForStarted());
    EXPECT_TRUE(driverLoaded(started.processId(), folder));
    // Killed rather than ended, since only the start from the entry matters here.
    started.kill();
    started.waitForFinished();

    const Finished unregistered = run(program(), {u"--unregister-app"_s}, session());
    EXPECT_EQ(unregistered.code, 0) << unregistered.err.toStdString();
    // filesUnder sees files only, so empty folders may stay behind after unregistering.
    EXPECT_EQ(filesUnder(applications), QStringList{});
    EXPECT_EQ(filesUnder(icons), QStringList{});
}

TEST_F(PackageFolder, RegistersUnderXdgDataHomeWhenSet) {
    QTemporaryDir dataHome;
    QProcessEnvironment environment = session();
    environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
    ASSERT_EQ(run(program(), {u"--register-app"_s}, environment).code, 0);
    EXPECT_EQ(filesUnder(dataHome.path()),
              (QStringList{u"applications/kestrova.desktop"_s, u"icons/hicolor/256x256/apps/kestrova.png"_s,
                           u"icons/hicolor/scalable/apps/kestrova.svg"_s}));
    // The default place under HOME must stay empty: the variable replaces it, it does not add a
    // second one.
    EXPECT_EQ(filesUnder(home.path() + u"/.local/share"_s), QStringList{});
}

// The process, among all, whose executable is the given file; 0 when there is none.
qint64 processRunning(const QString& executable) {
    // Names in /proc that are not numbers convert to 0 and are passed over. A process whose exe
    // link cannot be read gives an empty target, which matches nothing.
    for (const QString& pid : QDir(u"/proc"_s).entryList(QDir::Dirs))
        if (pid.toLongLong() > 0 && QFileInfo(u"/proc/"_s + pid + u"/exe"_s).symLinkTarget() == executable)
            return pid.toLongLong();
    return 0;
}

// A folder moved to a name with every awkward character starts from its renewed entry through
// GLib's own launcher, as a GNOME or Xfce menu would start it.
TEST_F(PackageFolder, AMovedFolderStartsFromItsRenewedEntryThroughGLib) {
    // Registers the folder at its first place, so that the later call from the moved copy has an
    // entry to renew.
    ASSERT_EQ(run(program(), {u"--register-app"_s}, session()).code, 0);
    QTemporaryDir elsewhere;
    // The compiler's own escapes aside, the name holds spaces, '%', '=', double quotes, '$',
    // backquotes, one backslash and an apostrophe. These are special to the entry's format, to the
    // shell or to both.
    const QString moved = elsewhere.filePath(u"Лаб 100% eq=ual \"$HOME\" `id` \\ it's"_s);
    ASSERT_EQ(run(u"cp"_s, {u"-a"_s, folder, moved}, session()).code, 0);
    const QString movedProgram = moved + u"/kestrova"_s;
    ASSERT_EQ(run(movedProgram, {u"--register-app"_s}, session()).code, 0);

    const QString entry = home.filePath(u".local/share/applications/kestrova.desktop"_s);
    // The shell takes the argument after its command text as $0 and does not parse it again, so
    // the quotes and '$' in the path stay plain characters. A value that cannot be split gives no
    // list and fails here as well.
    EXPECT_EQ(testing::splitExecValue(execValueOf(entry)),
              (QStringList{u"/bin/sh"_s, u"-c"_s, u"exec \"$0\""_s, movedProgram}));
    const Finished validated = run(u"desktop-file-validate"_s, {entry}, session());
    EXPECT_EQ((validated.out + validated.err).toStdString(), "");

    // gio returns once it has launched the entry, and the program is no child of this test. That
    // is why it is sought in /proc; "exec" has replaced the shell, so the process shows the
    // program itself as its executable.
    const Finished launched = run(u"gio"_s, {u"launch"_s, entry}, offscreen());
    ASSERT_EQ(launched.code, 0) << launched.err.toStdString();
    qint64 pid = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (pid = processRunning(movedProgram)) != 0; }, ProcessTimeout));
    // This return must stay before the kill: a pid of 0 would send SIGKILL to the test's whole
    // process group.
    if (pid == 0)
        return;
    EXPECT_TRUE(driverLoaded(pid, moved));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Waits before the temporary folder is deleted from under the program. QProcess cannot do this
    // wait, as it did not start the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processRunning(movedProgram) == 0; }, ProcessTimeout));
}

TEST_F(PackageFolder, ListsOnlyRuntimePackagesInItsReadme) {
    const QStringList listed = listedPackages();
    ASSERT_FALSE(listed.isEmpty()) << "README.txt has no apt-get install line";
    // "gcc", "g++" and "gcc-12" match, and so does any name ending in "-dev". The tool names are
    // anchored at both ends, so a runtime library such as "libgcc-s1" passes.
    static const QRegularExpression buildTool(
        u"-dev$|^(gcc|g\\+\\+|cpp|clang|build-essential|cmake|make)(-[0-9]+)?$"_s);
    for (const QString& package : listed)
        EXPECT_FALSE(buildTool.match(package).hasMatch()) << package.toStdString();
    for (const QString& brought : testing::packagesWithDependencies(listed))
        EXPECT_FALSE(brought.endsWith(u"-dev"_s))
            << brought.toStdString() << " comes with the listed packages";
}

// ldd resolves every library, each one of the folder or of a package that the README lists or
// that one of those brings; every library that a binary of the folder names itself comes from a
// listed package.
void expectLibrariesFromListedPackages(const QString& binary, const QString& folder,
                                       const QStringList& listed) {
    const QSet<QString> brought = testing::packagesWithDependencies(listed);
    // ldd prints two forms: "libz.so.1 => /lib/libz.so.1 (0x...)" fills groups 1 and 2, and the
    // loader's "/lib64/ld-linux-x86-64.so.2 (0x...)" fills group 3. The kernel's vdso has no path,
    // matches neither and is skipped.
    static const QRegularExpression resolved(u"^\\s*(\\S+)\\s+=>\\s+(\\S+)\\s+\\(|^\\s*(/\\S+)\\s+\\("_s);
    static const QRegularExpression needed(u"\\(NEEDED\\)\\s+Shared library: \\[(.+)\\]"_s);
    QProcess ldd;
    ldd.start(u"ldd"_s, {binary});
    // A fatal failure leaves only this function, so the caller goes on with its next binary.
    ASSERT_TRUE(ldd.waitForFinished(ProcessTimeout));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_EQ(ldd.exitCode(), 0) << binary.toStdString() << ": " << ldd.readAllStandardError().toStdString();
    EXPECT_FALSE(libraries.contains(u"not found"_s)) << binary.toStdString() << "\n"
                                                     << libraries.toStdString();

    QHash<QString, QString> pathOfName;
    // Starts with the binary itself, because a Qt plugin has to come from a package as much as the
    // libraries it links.
    QStringList outside{binary};
    for (const QString& line : libraries.split(u'\n')) {
        const QRegularExpressionMatch match = resolved.match(line);
        if (!match.hasMatch())
            continue;
        const QString path = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
        pathOfName.insert(match.captured(1), path);
        if (!path.startsWith(folder + u'/'))
            outside << path;
    }
    // A binary of the folder belongs to no package, so it is taken off the list again before the
    // owners are looked up.
    const bool ofTheFolder = binary.startsWith(folder + u'/');
    if (ofTheFolder)
        outside.removeFirst();
    const QHash<QString, QString> owners = testing::owningPackages(outside);
    for (const QString& path : outside) {
        ASSERT_TRUE(owners.contains(path))
            << path.toStdString() << " (for " << binary.toStdString() << ") belongs to no package";
        // The wide rule, for everything ldd resolved outside the folder: it is enough that a
        // listed package brings the library along.
        EXPECT_TRUE(brought.contains(owners.value(path)))
            << path.toStdString() << " (for " << binary.toStdString() << ") of "
            << owners.value(path).toStdString() << " comes with none of the listed packages";
    }
    // The strict rule below is for the folder's own binaries; what a Qt plugin links is the
    // business of that plugin's package.
    if (!ofTheFolder)
        return;
    QProcess readelf;
    readelf.start(u"readelf"_s, {u"-d"_s, binary});
    ASSERT_TRUE(readelf.waitForFinished(ProcessTimeout));
    auto it = needed.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput()));
    while (it.hasNext()) {
        const QString path = pathOfName.value(it.next().captured(1));
        if (!path.startsWith(folder + u'/')) {
            // If a binary names A, and A in turn needs B, A's package must be listed itself, while
            // B's may come as a dependency.
            EXPECT_TRUE(listed.contains(owners.value(path)))
                << binary.toStdString() << " links " << path.toStdString() << " of "
                << owners.value(path).toStdString() << ", which the README does not list";
        }
    }
}

TEST_F(PackageFolder, EveryLibraryOfItsBinariesComesFromAListedPackage) {
    const QStringList binaries = elfFiles();
    ASSERT_GE(binaries.size(), 3);
    for (const QString& binary : binaries)
        expectLibrariesFromListedPackages(binary, folder, listedPackages());
}

// On a desktop Qt loads its platform plugin, which ldd of the folder does not show; it and all
// it links must come with the listed packages too. (What Qt loads only when it happens to be
// installed, such as more image formats or cursor themes, is left out.)
// Qt's dialogs speak Russian only where the translation's package is installed.
TEST_F(PackageFolder, ItsQtTranslationComesFromAListedPackage) {
    QProcess kestrova;
    start(kestrova, program(), {}, offscreen());
    ASSERT_TRUE(kestrova.waitForStarted());
    ASSERT_TRUE(driverLoaded(kestrova.processId(), folder));
    QStringList translations;
    // The translation file appears in maps because Qt maps it into memory. The columns before the
    // path hold no slash, so the first one starts the path.
    for (const QByteArray& line : bytesOf(u"/proc/%1/maps"_s.arg(kestrova.processId())).split('\n'))
        if (line.endsWith(".qm"))
            translations << QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    kestrova.kill();
    kestrova.waitForFinished();

    translations.removeDuplicates();
    // Exactly one file may be found, and from Qt's own translations folder. The session's locale
    // is C.UTF-8, so the Russian text does not depend on the user's language.
    ASSERT_EQ(translations,
              QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ru.qm"_s});
    const QString owner = testing::owningPackages(translations).value(translations.first());
    EXPECT_TRUE(listedPackages().contains(owner)) << owner.toStdString() << " is not in the README's list";
}

TEST_F(PackageFolder, OnADesktopItsPlatformPluginComesFromTheListedPackages) {
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is missing (Debian: xvfb)";
    QProcess server;
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here standard output, so test runs side by side do not collide.
    server.start(xvfb,
                 {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s});
    // Also ends when the server has died, so that its error text is reported at once instead of
    // after the full timeout.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, ProcessTimeout));
    const QString display = QString::fromLatin1(server.readLine()).trimmed();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display: "
                                    << server.readAllStandardError().toStdString();

    QProcessEnvironment environment = session();
    // A line "99" becomes ":99". session() has removed QT_QPA_PLATFORM, so Qt chooses its platform
    // plugin as it would on a desktop.
    environment.insert(u"DISPLAY"_s, u":"_s + display);
    QProcess kestrova;
    start(kestrova, program(), {}, environment);
    ASSERT_TRUE(kestrova.waitForStarted());
    ASSERT_TRUE(driverLoaded(kestrova.processId(), folder));
    // Read while the program runs, as its maps end with it. By the time the driver is loaded the
    // application has its platform plugin.
    const QStringList plugins = mappedLibraries(kestrova.processId()).filter(u"/plugins/platforms/"_s);
    kestrova.kill();
    kestrova.waitForFinished();
    server.terminate();
    server.waitForFinished();

    ASSERT_EQ(plugins.size(), 1) << plugins.join(u' ').toStdString();
    EXPECT_TRUE(plugins.first().endsWith(u"/libqxcb.so"_s)) << plugins.first().toStdString();
    // The plugin lies outside the folder, so it and all it links only have to come with the listed
    // packages.
    expectLibrariesFromListedPackages(plugins.first(), folder, listedPackages());
}

} // namespace
} // namespace kestrova
