#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

namespace kestrova::logger::testing {
namespace {

// The command lines of the README's logger examples, without their comments.
QStringList readmeExamples() {
    QFile readme(QStringLiteral(KESTROVA_README));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly)) << KESTROVA_README;
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("\n## The logger\n"));
    const qsizetype block = text.indexOf(QStringLiteral("\n```sh\n"), section);
    const qsizetype end = text.indexOf(QStringLiteral("\n```\n"), block + 1);
    EXPECT_TRUE(section >= 0 && block >= 0 && end > block) << "no example block in the logger's section";
    QStringList examples;
    for (const QString& line : text.mid(block, end - block).split(u'\n'))
        if (line.startsWith(QStringLiteral("kestrova-log")))
            examples << line.section(QRegularExpression(QStringLiteral("\\s+#\\s")), 0, 0).trimmed();
    return examples;
}

// The command lines of kestrova-log --help's examples.
QStringList helpExamples() {
    QProcess help;
    help.start(QStringLiteral(KESTROVA_LOG_PROGRAM), {QStringLiteral("--help")});
    EXPECT_TRUE(help.waitForFinished(10000));
    QStringList examples;
    for (const QString& line : QString::fromUtf8(help.readAllStandardOutput()).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("kestrova-log ")))
            examples << line.trimmed();
    return examples;
}

// What an example asks of the PCI-1713: the card converts the run of channels that covers those
// asked (here none wraps round from 31 to 0), each run once a scan, at the rate asked (10 unless
// given).
double conversionsPerSecond(const QString& line) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const auto valueOf = [&](const QString& shortName, const QString& longName, const QString& otherwise) {
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            if (words[i] == shortName || words[i] == longName)
                return words[i + 1];
        return otherwise;
    };
    int lowest = 31;
    int highest = 0;
    for (const QString& part :
         valueOf(QStringLiteral("-c"), QStringLiteral("--channels"), QStringLiteral("0")).split(u',')) {
        lowest = std::min(lowest, part.section(u'-', 0, 0).toInt());
        highest = std::max(highest, part.section(u'-', -1).toInt());
    }
    return (highest - lowest + 1) *
           valueOf(QStringLiteral("-f"), QStringLiteral("--rate"), QStringLiteral("10")).toDouble();
}

// Each example on the page runs on the card as well: none asks more than its 100,000 conversions
// a second.
TEST(ReadmeExamples, AndThoseOfTheHelpAskNoMoreOfTheCardThanItsConversionsASecond) {
    const QStringList help = helpExamples();
    ASSERT_GE(help.size(), 10) << help.join(u'\n').toStdString();
    for (const QString& line : readmeExamples() + help)
        EXPECT_LE(conversionsPerSecond(line), 100000) << line.toStdString();
}

struct Example {
    QString line;
    QTemporaryDir folder;
    QProcess shell;
};

// Every example of the README runs as it is written, from a shell, on the stand-in's built-in
// board: it ends by itself within seconds, succeeds and writes scans (or, for --list, the list).
TEST(ReadmeExamples, RunOnTheStandInAsWrittenAndEndSoon) {
    const QStringList lines = readmeExamples();
    ASSERT_GE(lines.size(), 5) << "examples found: " << lines.join(u'\n').toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(KESTROVA_LOG_PROGRAM)).path() + u':' +
                                                   environment.value(QStringLiteral("PATH")));
    environment.remove(QStringLiteral("ADSAPI_SIM_CONFIG"));
    environment.remove(QStringLiteral("ADSAPI_SIM_TRACE"));
    // All at once: the README's runs take a few seconds each.
    std::vector<std::unique_ptr<Example>> examples;
    for (const QString& line : lines) {
        auto& example = examples.emplace_back(std::make_unique<Example>());
        example->line = line;
        example->shell.setProcessEnvironment(environment);
        example->shell.setWorkingDirectory(example->folder.path());
        example->shell.setStandardInputFile(QProcess::nullDevice());
        // A group of its own, so that a run that does not end goes with its shell.
        example->shell.setChildProcessModifier([] { ::setpgid(0, 0); });
        example->shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    }
    const QDeadlineTimer deadline(30000);
    for (const auto& example : examples) {
        SCOPED_TRACE(example->line.toStdString());
        if (!example->shell.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
            ::kill(-static_cast<pid_t>(example->shell.processId()), SIGKILL);
            example->shell.waitForFinished();
            ADD_FAILURE() << "did not end within 30 s";
            continue;
        }
        EXPECT_EQ(example->shell.exitCode(), 0) << example->shell.readAllStandardError().constData();
        const QByteArray out = example->shell.readAllStandardOutput();
        const QStringList files = QDir(example->folder.path()).entryList(QDir::Files);
        EXPECT_TRUE(!out.isEmpty() || !files.isEmpty()) << "wrote nothing";
        for (const QString& name : files) {
            if (name.endsWith(u".wav")) {
                SF_INFO info{};
                SNDFILE* sound =
                    sf_open(QFile::encodeName(example->folder.filePath(name)).constData(), SFM_READ, &info);
                EXPECT_TRUE(sound && info.frames > 0) << name.toStdString() << " holds no scan";
                if (sound)
                    sf_close(sound);
                continue;
            }
            QFile file(example->folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // A scan line starts with its time, a digit; no header line does.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\r\\n\\d"))
                            .match(QString::fromUtf8(file.readAll()))
                            .hasMatch())
                << name.toStdString() << " holds no scan";
        }
        if (out.startsWith("kestrova-log;")) {
            EXPECT_TRUE(out.contains("\r\n0;")) << "standard output holds no scan";
        }
    }
}

} // namespace
} // namespace kestrova::logger::testing
