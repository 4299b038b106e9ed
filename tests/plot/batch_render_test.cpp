#include "result_file_fixture.h"

#include <QImage>
#include <QProcess>

namespace kestrova::plot {
namespace {

using testing::ResultFileFixture;

struct ProgramRun {
    int exitCode = -1;
    QStringList errorLines;
};

// The real program, as a script would run it.
class BatchRendering : public ResultFileFixture {
protected:
    // display: a display is named (one that cannot be reached), or none at all.
    ProgramRun run(const QStringList& arguments, bool display = true) const {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // it must go offscreen by itself
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":nowhere"));
        else
            environment.remove(QStringLiteral("DISPLAY"));
        // Without XDG_RUNTIME_DIR, as under a plain "su", Qt notes it; the note must not come first.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KESTROVA_PLOT_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        ProgramRun result;
        result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.errorLines =
            QString::fromUtf8(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        return result;
    }
    QString path(const char* name) const { return QFile::decodeName(pathOf(name)); }
};

TEST_F(BatchRendering, WritesPngAndSvgOfTheRequestedSize) {
    writeFile("Result.csv", "1;1,5\r\n2;2,5\r\nbad\r\n3;0,5\r\n");
    const ProgramRun done =
        run({"--png", path("out.png"), "--svg", path("out.svg"), "--size", "640x360", path("Result.csv")});
    EXPECT_EQ(done.exitCode, 0);
    // Skipped lines are worth a note, not a failure.
    EXPECT_EQ(
        done.errorLines,
        QStringList(
            QStringLiteral("kestrova-plot: %1: пропущено строк: 1 (строка 3)").arg(path("Result.csv"))));
    EXPECT_EQ(QImage(path("out.png")).size(), QSize(640, 360));
    QFile svg(path("out.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("width=\"640\""));
}

struct BadCase {
    const char* name;
    QByteArray content; // written to Result.csv unless null
    const char* file;   // the file handed to the program
    int exitCode;
    const char* says;
};

class BadBatchRendering : public BatchRendering, public ::testing::WithParamInterface<BadCase> {};

// One clear line on stderr, a non-zero exit, and no picture.
TEST_P(BadBatchRendering, SaysWhatIsWrongInOneLine) {
    const BadCase& c = GetParam();
    if (!c.content.isNull())
        writeFile("Result.csv", c.content);
    ASSERT_EQ(::mkdir(pathOf("folder.csv").constData(), 0700), 0);
    ASSERT_EQ(::symlink("/sys/devices/system/cpu/online", pathOf("lies.csv").constData()), 0);
    const ProgramRun done = run({"--png", path("out.png"), path(c.file)});
    EXPECT_EQ(done.exitCode, c.exitCode);
    ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join('\n').toStdString();
    EXPECT_TRUE(done.errorLines[0].endsWith(QString::fromUtf8(c.says))) << done.errorLines[0].toStdString();
    EXPECT_FALSE(QFile::exists(path("out.png")));
}

const BadCase badCases[] = {
    {"Missing", QByteArray(), "Result.csv", 1, ": файл не найден"},
    // A file of /sys says 4096 bytes and gives five: the read ends at what there is.
    {"SizeLies", QByteArray(), "lies.csv", 1,
     ": в файле нет ни одного измерения, пропущено строк: 1 (строка 1)"},
    {"Folder", QByteArray(), "folder.csv", 1, ": это не файл"},
    {"Empty", "", "Result.csv", 1, ": в файле нет измерений"},
    {"Binary",
     QByteArray("\x7F"
                "ELF\x02\x01\x01\x00\n\x00\x00\xFF",
                12),
     "Result.csv", 1, ": в файле нет ни одного измерения, пропущено строк: 2 (строки 1, 2)"},
};

INSTANTIATE_TEST_SUITE_P(Files, BadBatchRendering, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's own options are Qt's: they reach neither the file nor our options.
TEST_F(BatchRendering, LeavesQtsOwnOptionsToQt) {
    writeFile("Result.csv", "1;1,5\r\n2;2,5\r\n");
    const ProgramRun done =
        run({"-platform", "offscreen", "-style", "Fusion", "--png", path("out.png"), path("Result.csv")});
    EXPECT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
    EXPECT_FALSE(QImage(path("out.png")).isNull());
}

// Without a display the window cannot open: one plain line says so, instead of Qt's abort.
TEST_F(BatchRendering, SaysSoWhenTheWindowHasNoDisplay) {
    writeFile("Result.csv", "1;1,5\r\n");
    const ProgramRun done = run({path("Result.csv")}, false);
    EXPECT_EQ(done.exitCode, 1);
    ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(done.errorLines[0].startsWith(QStringLiteral("kestrova-plot: ")));
}

TEST_F(BatchRendering, RefusesAWrongCommandLine) {
    writeFile("Result.csv", "1;1,5\r\n");
    for (const QStringList& arguments :
         {QStringList{"--png", path("out.png"), "--size", "12x34", path("Result.csv")},
          QStringList{"--png", path("out.png")},
          QStringList{"--png", path("out.png"), "--frobnicate", path("Result.csv")},
          // An empty value is no name: it must not fall back to the window, which waits unseen.
          QStringList{"--png", "", path("Result.csv")}, QStringList{"--svg", "", path("Result.csv")},
          QStringList{"--png", path("out.png"), "--size", "", path("Result.csv")},
          QStringList{"--png", path("out.png"), ""}}) {
        const ProgramRun done = run(arguments);
        EXPECT_EQ(done.exitCode, 2) << arguments.join(' ').toStdString();
        ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join(u'\n').toStdString();
        EXPECT_TRUE(done.errorLines[0].startsWith(QStringLiteral("kestrova-plot: ")));
    }
}

} // namespace
} // namespace kestrova::plot
