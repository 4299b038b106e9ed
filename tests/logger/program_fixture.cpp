/*
 * Runs the logger as a child process for each test and gathers its exit status, both output
 * streams and the files it writes. A test writes a configuration first, since each launch passes
 * the current path through the environment. Launches then share one work folder, so files from an
 * earlier run are still there for the next. A run either goes straight to its end or is started,
 * watched while its file grows, and collected later.
 */
#include "program_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace kestrova::logger::testing {

// The extra lines land after the last device's block. The doubled backslashes put the escape
// itself into the text, not the byte it names.
QByteArray LogProgram::rampBoard(const QByteArray& extraLines) {
    return "time-step 0.001\n"
           "device 0 \"PCI-1713 I/O=E800H\"\n"
           "  channels 32 16\n"
           "  gain 4 \"\\xB110 V\"\n"
           "  gain 17 \"0-5 V\"\n"
           "  resolution 0\n"
           "  signal 0 ramp 0 1000 1000\n"
           "  signal 1 constant 2.5\n"
           "  signal * constant -1.25\n"
           "device 3 \"Advantech DEMO Board\"\n"
           "  channels 4 4\n"
           "  gain 4 \"\\xB110 V\"\n"
           "  resolution 0\n"
           "  signal * constant 0.5\n" +
           extraLines;
}

// A failed open ends only this function, not the calling test. The file is closed on return, so
// its text is written out before a child is launched.
void LogProgram::configure(const QByteArray& text) {
    // A new name each time: the stand-in reloads when the name changes.
    configPath = configFolder.filePath(QStringLiteral("sim_%1.cfg").arg(++configNumber));
    QFile file(configPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void LogProgram::prepare(QProcess& program) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ADSAPI_SIM_CONFIG"), configPath);
    environment.remove(QStringLiteral("ADSAPI_SIM_TRACE"));
    // A locale the test has put into its own environment wins over this default.
    if (!environment.contains(QStringLiteral("LC_ALL")))
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work.path());
}

void LogProgram::start(QProcess& program, const QStringList& arguments) {
    prepare(program);
    program.start(QStringLiteral(KESTROVA_LOG_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
}

// Status stays -1 after a timeout or a crash, yet whatever the child printed is still returned.
Finished LogProgram::collect(QProcess& program, int seconds) {
    Finished finished;
    if (!program.waitForFinished(seconds * 1000)) {
        program.kill();
        program.waitForFinished();
    } else if (program.exitStatus() == QProcess::NormalExit) {
        finished.status = program.exitCode();
    }
    finished.out = program.readAllStandardOutput();
    finished.err = program.readAllStandardError();
    return finished;
}

Finished LogProgram::runCopyIn(const QTemporaryDir& folder) {
    const QString copy = folder.filePath(QStringLiteral("kestrova-log"));
    if (!QFile::copy(QStringLiteral(KESTROVA_LOG_PROGRAM), copy)) {
        // The fatal ASSERT macros need a void function, so a failure is recorded here and the
        // default status of -1 returned.
        ADD_FAILURE() << "cannot copy kestrova-log into " << folder.path().toStdString();
        return {};
    }
    QProcess program;
    prepare(program);
    program.start(copy, {"-n", "1"});
    if (!program.waitForStarted()) {
        ADD_FAILURE() << "the copy of kestrova-log did not start";
        return {};
    }
    return collect(program, 30);
}

void LogProgram::expectFailedInOneLine(const Finished& finished, const QString& start) {
    EXPECT_EQ(finished.status, 1);
    const QString err = QString::fromUtf8(finished.err);
    EXPECT_EQ(err.count(u'\n'), 1) << finished.err.constData();
    EXPECT_TRUE(err.startsWith(start)) << finished.err.constData();
}

Finished LogProgram::run(const QStringList& arguments, int seconds) {
    QProcess program;
    start(program, arguments);
    return collect(program, seconds);
}

QByteArray LogProgram::contents(const QString& name) const {
    QFile file(workFile(name));
    // The marker tells an absent file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList LogProgram::lines(const QString& name) const {
    const QString text = QString::fromUtf8(contents(name));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << name.toStdString() << " ends in a cut line";
    QStringList all = text.split(QStringLiteral("\r\n"));
    // Text ending in CR LF splits into one empty piece too many: "a\r\nb\r\n" gives "a", "b" and
    // "".
    all.removeLast();
    return all;
}

bool LogProgram::grows(QProcess& program, const QString& name, qint64 bytes, int seconds) const {
    const QDeadlineTimer deadline(seconds * 1000LL);
    while (!deadline.hasExpired()) {
        if (program.state() != QProcess::Running)
            return false;
        // A fresh QFileInfo for each poll avoids a cached size; a file not yet created counts as 0
        // bytes.
        if (QFileInfo(workFile(name)).size() >= bytes)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace kestrova::logger::testing
