/*
 * Each test gets fresh temporary folders, into which SetUp copies the program and its library
 * before the test body runs. A test then either calls run() for a whole run, or pairs start() with
 * collect() to act on the process in between. What the process printed comes back in Finished, and
 * read() parses the recorded file into a LogFile.
 */
#pragma once

// kestrova-log as a lab user runs it: the program and the comedi driver library side by side in
// a folder of their own, each run's file read back and checked from the file alone.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace kestrova::testing {

// If the program wrote a longer header, its extra lines would land in LogFile::others, or among
// the scans if they began with a digit.
constexpr int LogHeaderLines = 5;

struct Finished {
    int status = -1; // -1: killed, or still running when given up on
    QString err;
    QString out;
};

struct LogFile {
    QStringList header;
    std::vector<double> times;
    std::vector<std::vector<double>> columns; // one per channel
    QStringList others;                       // lines after the header that are no scan
};

class LoggerBesideTheLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROVA_LOG_PROGRAM), program()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(COMEDI_DRIVER_DIR "/libadsapi32.so"),
                                folder.filePath(QStringLiteral("libadsapi32.so"))));
        QFile::setPermissions(program(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    QString program() const { return folder.filePath(QStringLiteral("kestrova-log")); }
    QString output() const { return work.filePath(QStringLiteral("run.csv")); }

    void start(QProcess& log, const QStringList& arguments) const {
        log.setWorkingDirectory(work.path());
        log.start(program(), arguments);
        ASSERT_TRUE(log.waitForStarted(10000));
    }

    // On a timeout the process is killed and reaped before its output is read, so whatever it
    // printed is still returned. A crash also leaves status at -1.
    static Finished collect(QProcess& log, int seconds = 30) {
        Finished finished;
        if (!log.waitForFinished(seconds * 1000)) {
            log.kill();
            log.waitForFinished();
        } else if (log.exitStatus() == QProcess::NormalExit) {
            finished.status = log.exitCode();
        }
        finished.err = QString::fromUtf8(log.readAllStandardError());
        finished.out = QString::fromUtf8(log.readAllStandardOutput());
        return finished;
    }

    Finished run(const QStringList& arguments) const {
        QProcess log;
        start(log, arguments);
        return collect(log);
    }

    LogFile read() const { return read(output()); }
    static LogFile read(const QString& path) {
        LogFile file;
        QFile data(path);
        EXPECT_TRUE(data.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(data.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << "a cut last line";
        // The text ends in a line break, so the split yields an empty last element, which is
        // dropped here.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        file.header = lines.mid(0, LogHeaderLines);
        for (const QString& line : lines.mid(LogHeaderLines)) {
            const QStringList fields = line.split(u';');
            // An empty line inside the file counts as no scan too; testing it first keeps line[0]
            // in range.
            if (line.isEmpty() || !(line[0].isDigit() || line[0] == u'-')) {
                file.others.append(line);
                continue;
            }
            file.times.push_back(fields[0].toDouble());
            file.columns.resize(static_cast<std::size_t>(fields.size() - 1));
            for (qsizetype c = 1; c < fields.size(); ++c)
                file.columns[static_cast<std::size_t>(c - 1)].push_back(fields[c].toDouble());
        }
        return file;
    }

    QTemporaryDir folder;
    QTemporaryDir work;
};

} // namespace kestrova::testing
