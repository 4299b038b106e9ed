#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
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
