#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::logger::testing {

struct Finished {
    int status = -1; // -1: it did not end by itself in time, or was killed
    QByteArray out;
    QByteArray err;
};

// kestrova-log itself, run as a child process in a folder of its own with the stand-in driver
// next to it, configured through the stand-in's configuration file.
class LogProgram : public ::testing::Test {
protected:
    // The stand-in's configuration for the runs that follow.
    void configure(const QByteArray& text);
    // Runs to the end (at most `seconds`), in the work folder.
    Finished run(const QStringList& arguments, int seconds = 30);
    // The stand-in's configuration, the work folder as the current one.
    void prepare(QProcess& program) const;
    // Runs a copy of kestrova-log put in `folder`, beside whatever driver library is there, for
    // one scan; status -1 when it could not be copied or started.
    Finished runCopyIn(const QTemporaryDir& folder);
    // Starts a run that goes on; the test ends it.
    void start(QProcess& program, const QStringList& arguments);
    static Finished collect(QProcess& program, int seconds);
    // The run ended with exit 1 and one line on stderr that starts as `start` says.
    static void expectFailedInOneLine(const Finished& finished, const QString& start);

    QString workFile(const QString& name) const { return work.filePath(name); }
    QByteArray contents(const QString& name) const;
    // The file's lines without CR LF, after a check that every line has one.
    QStringList lines(const QString& name) const;
    // Waits until the file holds at least `bytes` while the program still runs.
    bool grows(QProcess& program, const QString& name, qint64 bytes, int seconds = 20) const;

    // A board whose channel 0 reads its own time in volts (a ramp of 1 V/s from 0 at scan 0),
    // channel 1 a constant 2.5 V and every other channel -1.25 V, none quantised.
    static QByteArray rampBoard(const QByteArray& extraLines = {});

    QTemporaryDir work;
    QTemporaryDir configFolder;
    QString configPath;
    int configNumber = 0;
};

} // namespace kestrova::logger::testing
