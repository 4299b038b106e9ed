#include "support/printing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

const QString build = QStringLiteral(KESTROVA_SWITCHED_BUILD);
const QString bin = build + QStringLiteral("/bin");

// Runs a command to its end; its output comes with a failure.
::testing::AssertionResult runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << ":\n"
               << process.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

// Reconfigures the build with the driver chosen and builds both driver libraries, as
// `cmake -DKESTROVA_DRIVER=... && cmake --build` does.
::testing::AssertionResult switchTo(const QString& driver) {
    const ::testing::AssertionResult configured =
        runs(QStringLiteral(KESTROVA_CMAKE),
             {QStringLiteral("-S"), QStringLiteral(KESTROVA_SOURCE_DIR), QStringLiteral("-B"), build,
              QStringLiteral("-G"), QStringLiteral(KESTROVA_GENERATOR),
              QStringLiteral("-DCMAKE_CXX_COMPILER=" KESTROVA_CXX_COMPILER),
              QStringLiteral("-DBUILD_TESTING=OFF"), QStringLiteral("-DKESTROVA_DRIVER=") + driver});
    if (!configured)
        return configured;
    return runs(QStringLiteral(KESTROVA_CMAKE),
                {QStringLiteral("--build"), build, QStringLiteral("--target"), QStringLiteral("adsapi32"),
                 QStringLiteral("adsapi32_comedi")});
}

// Every driver library under bin/, relative to it.
QStringList driverLibraries() {
    QStringList found;
    QDirIterator files(bin, {QStringLiteral("libadsapi32.so")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(bin).relativeFilePath(files.next());
    found.sort();
    return found;
}

// The comedi library is the one that needs comedilib.
bool isComediDriver(const QString& library) {
    QFile file(bin + u'/' + library);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("libcomedi.so");
}

// The other drivers that the program's --help offers, from its bin/.
QStringList offeredDrivers() {
    QProcess help;
    help.start(bin + QStringLiteral("/kestrova"), {QStringLiteral("--help")});
    EXPECT_TRUE(help.waitForFinished());
    QStringList offered;
    for (const QString& word : QString::fromUtf8(help.readAllStandardOutput())
                                   .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.endsWith(QStringLiteral("/libadsapi32.so")))
            offered << word;
    return offered;
}

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

struct DriverSwitch {
    const char* driver;
    const char* waiting; // where the other driver lies, relative to bin/
    bool loggerRuns;     // a kestrova-log records from bin/ while the build switches
};

// In order: each switch starts from the one above.
const DriverSwitch switches[] = {
    {"sim", "comedi-driver/libadsapi32.so", false},
    {"comedi", "sim-driver/libadsapi32.so", true},
    {"sim", "comedi-driver/libadsapi32.so", false},
};

// A reconfigure leaves the chosen driver in bin/ and the other in its own folder, nothing else,
// and a program running from bin/ meanwhile goes on with the driver it loaded.
TEST(DriverChoice, AReconfigureLeavesOnlyTheChosenDriverAndTheOtherInItsFolder) {
    ASSERT_TRUE(QDir().mkpath(bin));
    for (const char* program : {KESTROVA_PROGRAM, KESTROVA_LOGGER}) {
        const QString copy = bin + u'/' + QFileInfo(QString::fromUtf8(program)).fileName();
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(program), copy));
    }
    QTemporaryDir work;
    for (const DriverSwitch& row : switches) {
        SCOPED_TRACE(row.driver);
        const QString log = work.filePath(QStringLiteral("%1.csv").arg(row.driver));
        QProcess logger;
        if (row.loggerRuns) {
            logger.start(bin + QStringLiteral("/kestrova-log"),
                         {QStringLiteral("-c"), QStringLiteral("0"), QStringLiteral("-f"),
                          QStringLiteral("1000"), QStringLiteral("-q"), QStringLiteral("-o"), log});
            ASSERT_TRUE(QTest::qWaitFor([&] { return sizeOf(log) > 1000; }, 10000));
        }

        ASSERT_TRUE(switchTo(QString::fromUtf8(row.driver)));

        const QString waiting = QString::fromUtf8(row.waiting);
        QStringList expected{QStringLiteral("libadsapi32.so"), waiting};
        expected.sort();
        EXPECT_EQ(driverLibraries().join(u' ').toStdString(), expected.join(u' ').toStdString());
        EXPECT_EQ(isComediDriver(QStringLiteral("libadsapi32.so")),
                  waiting.startsWith(QStringLiteral("sim")));
        EXPECT_EQ(isComediDriver(waiting), waiting.startsWith(QStringLiteral("comedi")));
        EXPECT_EQ(offeredDrivers(), QStringList{waiting});
        if (row.loggerRuns) {
            const qint64 before = sizeOf(log);
            EXPECT_TRUE(QTest::qWaitFor([&] { return sizeOf(log) > before + 1000; }, 10000));
            logger.terminate();
            ASSERT_TRUE(logger.waitForFinished());
            EXPECT_EQ(logger.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(logger.exitCode(), 0) << logger.readAllStandardError().toStdString();
        }
    }
}

} // namespace
} // namespace kestrova
