#include "child_program.h"
#include "platform/file_names.h"
#include "platform/private_profile_file.h"
#include "support/printing.h"
#include "support/sim_driver.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace kestrova {
namespace {

using testing::ChildProgram;

struct EndCase {
    const char* fault;
    const char* state; // what the child is doing when the signal comes, see signal_child.cpp
    int signalNumber;
    const char* waitFor; // the child's line after which the signal is sent
};

void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.fault;
}

constexpr std::int32_t FailingReading = 3001;

// Every line is "time;value" with CR LF, nothing after the last.
bool allLinesWhole(const QByteArray& bytes) {
    static const QRegularExpression line(QStringLiteral("^\\d+(\\.\\d+)?;1\\.250\\r$"));
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        return false;
    QByteArrayList lines = bytes.split('\n');
    lines.removeLast();
    return std::all_of(lines.begin(), lines.end(), [](const QByteArray& text) {
        return line.match(QString::fromLatin1(text)).hasMatch();
    });
}

class TerminationSignal : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override {
        // Unpacked from a Windows archive: the folder's name is the Windows-1251 bytes of "Изм".
        folder = QFile::encodeName(parent.path()) + "/\xC8\xE7\xEC";
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        testing::SimDevice board = testing::SimDriver::measurableBoard();
        board.constantVoltage = 1.25f;
        sim.devices({board});
        if (QByteArray(GetParam().state) == "box")
            sim.failFrom("DRV_AIVoltageIn", 1, FailingReading)
                .errorMessage(FailingReading, "Reading refused");
        sim.apply(); // the child inherits the stand-in's configuration through the environment
    }

    QString file(const char* name) const { return file_names::decode(folder + '/' + name); }
    QByteArray bytesOf(const char* name) const {
        const QByteArray path = folder + '/' + name;
        const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return "<missing>";
        QByteArray bytes;
        char chunk[65536];
        for (ssize_t n; (n = ::read(descriptor, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, n);
        ::close(descriptor);
        return bytes;
    }
    QString errors() const {
        QFile text(parent.filePath("stderr"));
        return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
    }

    QTemporaryDir parent;
    QByteArray folder;
    testing::SimDriver sim;
    ChildProgram child;
};

// A logout, `kill` or Ctrl+C ends the program as the close boxes would, whatever it is doing:
// nothing waits for a user who is not there, the settings are saved and the measurement's
// file is closed with every counted line in it.
TEST_P(TerminationSignal, EndsAsTheCloseBoxesWouldWithoutWaiting) {
    const EndCase& row = GetParam();
    ASSERT_TRUE(child.start(KESTROVA_SIGNAL_CHILD, {folder, row.state}, QFile::encodeName(parent.path()),
                            QFile::encodeName(parent.filePath("stderr"))));
    ASSERT_TRUE(child.waitForLine(row.waitFor)) << "the child never got there\n" << errors().toStdString();
    ASSERT_TRUE(child.signal(row.signalNumber));

    const std::optional<int> status = child.waitForEnd();
    ASSERT_TRUE(status) << "the program did not end: something waits\n" << errors().toStdString();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself, nothing was saved";
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    PrivateProfileFile settings;
    for (const auto& [key, value] : {std::pair{"Text_amount", "1000000"}, std::pair{"Text_comma", "3"},
                                     std::pair{"Text_frequency", "10"}})
        EXPECT_EQ(settings.getString("Program_Settings", key, "<none>", file("Settings.ini"), 255), value)
            << key;

    const QString shown = errors();
    const bool measured = QByteArray(row.state) == "measuring" || QByteArray(row.state) == "box";
    if (!measured) {
        EXPECT_EQ(bytesOf("Result.csv"), "<missing>");
        EXPECT_FALSE(shown.contains(QStringLiteral("kestrova:"))) << shown.toStdString();
        return;
    }
    // The saved-file message names the folder readably, as the user would write it.
    const QString savedIn = QStringLiteral("kestrova: Kestrova: Измерения сохранены в файле ") +
                            file_names::readable(file("Result.csv")) + u'.';
    EXPECT_TRUE(shown.contains(savedIn)) << shown.toStdString();
    EXPECT_TRUE(savedIn.contains(QStringLiteral("/Изм/Result.csv")));
    const QByteArray lines = bytesOf("Result.csv");
    EXPECT_TRUE(allLinesWhole(lines)) << lines.right(200).toStdString();
    int counted = 0;
    for (const QByteArray& line : child.remainingLines())
        if (line.startsWith("counted "))
            counted = line.mid(8).toInt();
    EXPECT_EQ(lines.count("\r\n"), counted);
    if (QByteArray(row.state) == "box") {
        EXPECT_TRUE(shown.contains(QStringLiteral("kestrova: Error!!: Reading refused")))
            << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminationSignal,
    ::testing::Values(EndCase{"kill while the main window waits", "idle", SIGTERM, "ready"},
                      EndCase{"logout during a measurement", "measuring", SIGHUP, "counted 3"},
                      EndCase{"Ctrl+C while an Error!! box waits", "box", SIGINT, "box Error!!"},
                      EndCase{"kill while the help window is open", "help", SIGTERM, "ready"}),
    [](const auto& info) { return testing::caseName(info.param.fault); });

} // namespace
} // namespace kestrova
