#include "result_file_fixture.h"
#include "support/small_file_system.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace kestrova::plot {
namespace {

using testing::ResultFileFixture;

struct ProgramRun {
    int exitCode = -1;
    QStringList errorLines;
};

// The file's bytes, by a name in bytes; null when it cannot be read.
QByteArray contentOf(const QByteArray& path) {
    std::ifstream file(path.constData(), std::ios::binary);
    if (!file)
        return {};
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return QByteArray::fromStdString(bytes.str());
}

// A shell word that gives these bytes: QProcess passes arguments as text, which would lose a
// name's bytes that are not UTF-8.
QString shellBytes(const QByteArray& bytes) {
    QString octal;
    for (const char c : bytes)
        octal += QStringLiteral("\\%1").arg(static_cast<unsigned char>(c), 3, 8, QLatin1Char('0'));
    return QStringLiteral("\"$(printf '%1')\"").arg(octal);
}

// The real program, as a script would run it.
class BatchRendering : public ResultFileFixture {
protected:
    // display: a display is named (one that cannot be reached), or none at all. memoryBytes caps
    // the program's address space.
    ProgramRun run(const QStringList& arguments, bool display = true, rlim_t memoryBytes = 0) const {
        return start(QStringLiteral(KESTROVA_PLOT_PROGRAM), arguments, display, memoryBytes);
    }
    // The same with arguments in bytes, handed on by the shell as they are.
    ProgramRun runWithBytes(const QList<QByteArray>& arguments) const {
        QString script = QStringLiteral("exec \"$0\"");
        for (const QByteArray& argument : arguments)
            script += u' ' + shellBytes(argument);
        return start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), script, QStringLiteral(KESTROVA_PLOT_PROGRAM)}, true, 0);
    }
    ProgramRun start(const QString& executable, const QStringList& arguments, bool display,
                     rlim_t memoryBytes) const {
        QProcess program;
        if (memoryBytes > 0) {
            program.setChildProcessModifier([memoryBytes] {
                const struct rlimit cap { memoryBytes, memoryBytes };
                ::setrlimit(RLIMIT_AS, &cap);
            });
        }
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
        program.start(executable, arguments);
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
    writeFile("Result_1.csv", "2;2,5\r\n");
    ASSERT_EQ(::link(pathOf("Result.csv").constData(), pathOf("same.png").constData()), 0);
    ASSERT_EQ(::symlink("Result.csv", pathOf("link.svg").constData()), 0);
    for (const QStringList& arguments :
         {QStringList{"--png", path("out.png"), "--size", "12x34", path("Result.csv")},
          QStringList{"--png", path("out.png")},
          QStringList{"--png", path("out.png"), "--frobnicate", path("Result.csv")},
          // An empty value is no name: it must not fall back to the window, which waits unseen.
          QStringList{"--png", "", path("Result.csv")}, QStringList{"--svg", "", path("Result.csv")},
          QStringList{"--png", path("out.png"), "--size", "", path("Result.csv")},
          QStringList{"--png", path("out.png"), ""},
          // A picture must not take the place of the data: by name, by a link, or for want of
          // the format's suffix.
          QStringList{"--png", path("Result.csv"), path("Result.csv")},
          QStringList{"--png", path("Result_1.csv"), path("Result.csv")},
          QStringList{"--svg", path("out.png"), path("Result.csv")},
          QStringList{"--png", path("same.png"), path("Result.csv")},
          QStringList{"--svg", path("link.svg"), path("Result.csv")}}) {
        const ProgramRun done = run(arguments);
        EXPECT_EQ(done.exitCode, 2) << arguments.join(' ').toStdString();
        ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join(u'\n').toStdString();
        EXPECT_TRUE(done.errorLines[0].startsWith(QStringLiteral("kestrova-plot: ")));
    }
    EXPECT_EQ(contentOf(pathOf("Result.csv")), "1;1,5\r\n");
    EXPECT_EQ(contentOf(pathOf("Result_1.csv")), "2;2,5\r\n");
}

struct FailedExportCase {
    const char* name;
    const char* picture;
    const char* size;
    bool fullDisk;
    rlim_t memoryBytes;
};

class FailedExport : public BatchRendering, public ::testing::WithParamInterface<FailedExportCase> {};

// A picture that cannot be written whole is not written at all: the old one stays as it was,
// no temporary is left, and one line says why.
TEST_P(FailedExport, LeavesTheOldPictureAndSaysSoInOneLine) {
    const FailedExportCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (c.memoryBytes > 0)
        GTEST_SKIP() << "AddressSanitizer reserves the address space a cap would take away";
#endif
    kestrova::testing::SmallFileSystem disk(256 * 1024);
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    // Readings enough for an SVG well over the 16 KiB of a buffered write.
    QByteArray readings;
    for (int i = 0; i < 2000; ++i)
        readings += QByteArray::number(i) + ";" + QByteArray::number((i * 37) % 101) + ",5\r\n";
    const QByteArray input = writeFile("Result.csv", readings);
    const QByteArray picture = QFile::encodeName(disk.path()) + "/" + c.picture;
    const QByteArray old = "the old picture";
    {
        std::ofstream file(picture.constData(), std::ios::binary);
        file << old.constData();
    }
    if (c.fullDisk) {
        ASSERT_TRUE(disk.fill());
    }
    const QString option =
        QString::fromLatin1(c.picture).endsWith(QStringLiteral(".svg")) ? "--svg" : "--png";
    const ProgramRun done =
        run({option, QFile::decodeName(picture), "--size", c.size, QFile::decodeName(input)}, true,
            c.memoryBytes);
    EXPECT_EQ(done.exitCode, 1);
    ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(done.errorLines[0].startsWith(QStringLiteral("kestrova-plot: ")))
        << done.errorLines[0].toStdString();
    EXPECT_EQ(contentOf(picture), old);
    QStringList left = QDir(disk.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QString::fromLatin1(c.picture)});
}

const FailedExportCase failedExportCases[] = {
    {"SvgOnAFullDisk", "keep.svg", "1000x600", true, 0},
    {"PngOnAFullDisk", "keep.png", "1000x600", true, 0},
    // 1.6 GB of pixels in a program held to 512 MB.
    {"PngOutOfMemory", "keep.png", "20000x20000", false, rlim_t(512) << 20},
};

INSTANTIATE_TEST_SUITE_P(Failures, FailedExport, ::testing::ValuesIn(failedExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PictureNames : public BatchRendering, public ::testing::WithParamInterface<const char*> {};

// A picture's name is kept byte for byte, in a folder named the same way, whatever the bytes.
TEST_P(PictureNames, AreKeptByteForByte) {
    const QByteArray name = GetParam();
    const QByteArray folder = QFile::encodeName(dir_.path()) + "/" + name.chopped(4);
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray input = folder + "/Result.csv";
    {
        std::ofstream file(input.constData(), std::ios::binary);
        file << "1;1,5\r\n2;2,5\r\n";
    }
    const QByteArray picture = folder + "/" + name;
    const ProgramRun done = runWithBytes({"--png", picture, input});
    EXPECT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
    EXPECT_FALSE(QImage::fromData(contentOf(picture), "PNG").isNull());
    // Qt's own names lose these bytes, so QTemporaryDir could not clear them away; an empty
    // folder is left once both files are gone, so nothing was written under another name.
    EXPECT_EQ(::unlink(picture.constData()), 0);
    EXPECT_EQ(::unlink(input.constData()), 0);
    EXPECT_EQ(::rmdir(folder.constData()), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, PictureNames,
                         ::testing::Values("\xE8\xF0.png",     // Windows-1251
                                           "\x80x.png",        // a lone continuation byte
                                           "\xD0\xA0\xFF.png", // UTF-8, then a stray byte
                                           "\xED\xA0\x80.png"  // an encoded surrogate
                                           ));

} // namespace
} // namespace kestrova::plot
