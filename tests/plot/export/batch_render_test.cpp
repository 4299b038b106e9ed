#include "log_file_writer.h"
#include "result_file_fixture.h"
#include "support/shell_line.h"
#include "support/small_file_system.h"
#include "svg_texts.h"
#include "trace_palette.h"
#include "trace_pixels.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace kestrova::plot {
namespace {

using testing::LogFileWriter;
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
    // Two logs of kestrova-log: a.csv, of a volts and a degrees channel at 1000 scans/s for a
    // second, and b.csv, of one channel at 500 scans/s for two, begun 1.5 s after a.
    void writeTwoLogs() const {
        LogFileWriter a({"Канал 0 [±10 V] (В)", "Канал 2 [±10 V] (°C)"}, 1000);
        LogFileWriter b({"Канал 1 [0-5 V] (В)"}, 500, '.', "2026-12-24T20:15:04.625Z");
        for (int i = 0; i < 1000; ++i) {
            a.scan({std::sin(i * 0.01), 20 + i * 0.001});
            b.scan({2.5 + std::cos(i * 0.02)});
        }
        writeFile("a.csv", a.bytes());
        writeFile("b.csv", b.bytes());
    }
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

// Values after "=" as the logger takes them: the picture goes offscreen by itself, with or
// without a display named.
TEST_F(BatchRendering, TakesValuesAfterAnEqualsSign) {
    writeFile("Result.csv", "1;1,5\r\n2;2,5\r\n");
    for (const bool display : {true, false}) {
        const ProgramRun done =
            run({"--png=" + path("out.png"), "--size=640x360", path("Result.csv")}, display);
        EXPECT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
        EXPECT_EQ(QImage(path("out.png")).size(), QSize(640, 360));
        ASSERT_TRUE(QFile::remove(path("out.png")));
    }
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
    ASSERT_EQ(::link(pathOf("Result_1.csv").constData(), pathOf("same.pdf").constData()), 0);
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
          QStringList{"--svg", path("link.svg"), path("Result.csv")},
          // The same for a PDF, and for any of several files.
          QStringList{"--pdf", "", path("Result.csv")},
          QStringList{"--pdf", path("out.png"), path("Result.csv")},
          QStringList{"--pdf", path("Result.csv"), path("Result.csv")},
          QStringList{"--pdf", path("same.pdf"), path("Result.csv"), path("Result_1.csv")},
          QStringList{"--png", path("same.png"), path("Result_1.csv"), path("Result.csv")}}) {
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
    int logColumns = 0; // a log of this many columns in place of the result file
};

// 200 traces of 2000 scans, each scan marked: a vector picture of some 25 MB, which takes far more
// memory than that to make.
QByteArray markedWideLog(int columns) {
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QStringLiteral("Канал %1 [±10 V] (В)").arg(c % 32);
    LogFileWriter log(names, 1000);
    std::vector<double> values(static_cast<std::size_t>(columns));
    for (int i = 0; i < 2000; ++i) {
        for (int c = 0; c < columns; ++c)
            values[std::size_t(c)] = double((i * 37 + c) % 101) + 0.5;
        log.scan(values, 1);
    }
    return log.bytes();
}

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
    const QByteArray input = c.logColumns > 0 ? writeFile("Log.csv", markedWideLog(c.logColumns))
                                              : writeFile("Result.csv", readings);
    const QByteArray picture = QFile::encodeName(disk.path()) + "/" + c.picture;
    const QByteArray old = "the old picture";
    {
        std::ofstream file(picture.constData(), std::ios::binary);
        file << old.constData();
    }
    if (c.fullDisk) {
        ASSERT_TRUE(disk.fill());
    }
    const QString option = QStringLiteral("--") + QString::fromLatin1(c.picture).section(u'.', -1);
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
    {"PdfOnAFullDisk", "keep.pdf", "1000x600", true, 0},
    // 1.6 GB of pixels in a program held to 512 MB.
    {"PngOutOfMemory", "keep.png", "20000x20000", false, rlim_t(512) << 20},
    // A vector picture takes far more memory to make than it holds: asked for before painting,
    // or run out of while painting or ending the painter, it is one line either way.
    {"SvgOutOfMemory", "keep.svg", "20000x2000", false, rlim_t(160) << 20, 200},
    {"PdfOutOfMemory", "keep.pdf", "20000x2000", false, rlim_t(160) << 20, 200},
};

INSTANTIATE_TEST_SUITE_P(Failures, FailedExport, ::testing::ValuesIn(failedExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two logs of kestrova-log, each read back from every format: the PNG has each trace's colour,
// the SVG and the PDF name each trace of each file in the legend.
TEST_F(BatchRendering, DrawsSeveralLogsIntoEachFormat) {
    writeTwoLogs();
    const ProgramRun done = run({"--png", path("out.png"), "--svg", path("out.svg"), "--pdf", path("out.pdf"),
                                 "--size", "800x500", "--by-start", path("a.csv"), path("b.csv")});
    ASSERT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(done.errorLines.isEmpty()) << done.errorLines.join(u'\n').toStdString();
    // The ranges in one spelling, beside volts and degrees alike.
    const QStringList names{"a.csv: Канал 0 [±10 В] (В)", "a.csv: Канал 2 [±10 В] (°C)",
                            "b.csv: Канал 1 [0-5 В] (В)"};
    const QImage png(path("out.png"));
    ASSERT_EQ(png.size(), QSize(800, 500));
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(testing::tracePixels(png, png.rect(), traceColor(t)), 300) << "trace " << t;
    const QString svgText = testing::svgTexts(contentOf(pathOf("out.svg"))).join(QString());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path("out.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("a.csv, b.csv"))) << pdfText.toStdString();
    for (const QString& name : names) {
        EXPECT_TRUE(svgText.contains(name)) << name.toStdString() << " missing from the SVG";
        EXPECT_TRUE(pdfText.contains(name)) << name.toStdString() << " missing from the PDF";
    }
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {"-png", "-r", "72", "-singlefile", path("out.pdf"), path("page")});
    ASSERT_TRUE(pdftoppm.waitForFinished(20000));
    const QImage page(path("page.png"));
    ASSERT_EQ(page.size(), QSize(800, 500));
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(testing::tracePixels(page, page.rect(), traceColor(t)), 300)
            << "trace " << t << " in the PDF";
}

// The rate in the title is one number, even in a locale that groups thousands.
TEST_F(BatchRendering, TitleGivesTheRateUngrouped) {
    LogFileWriter log({"Канал 0 [±10 V] (В)"}, 12500, '.');
    for (int i = 0; i < 10; ++i)
        log.scan({0.5});
    writeFile("log.csv", log.bytes());
    qputenv("LC_ALL", "en_US.UTF-8");
    const ProgramRun done = run({"--svg", path("out.svg"), path("log.csv")});
    qunsetenv("LC_ALL");
    ASSERT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
    const QString svg = QString::fromUtf8(contentOf(pathOf("out.svg")));
    EXPECT_TRUE(svg.contains(QStringLiteral("12500 скан/с"))) << svg.toStdString();
}

// --by-start places b, begun 1.5 s after a, at 1.5 s: its line starts right of the middle of
// the time axis, which ends at 3.5 s. --lanes gives each trace a lane that names it, in place
// of the legend.
TEST_F(BatchRendering, PlacesFilesByTheirStartsAndTracesInLanesWhenAsked) {
    writeTwoLogs();
    const QStringList files{path("a.csv"), path("b.csv")};
    // Where b's line begins, as a share of the picture's width.
    const auto startOfB = [&](const QStringList& options) {
        const ProgramRun done = run(QStringList{"--png", path("out.png")} + options + files);
        EXPECT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
        const QImage image(path("out.png"));
        // Below the legend, which holds b's colour too.
        const QRect plot(0, image.height() / 4, image.width(), image.height() / 2);
        for (int x = 0; x < image.width(); ++x)
            if (testing::tracePixels(image, QRect(x, plot.top(), 1, plot.height()), traceColor(2)) > 0)
                return double(x) / image.width();
        return -1.0;
    };
    EXPECT_LT(startOfB({}), 0.15);
    EXPECT_GT(startOfB({"--by-start"}), 0.45);
    const auto timesNamed = [&](const QStringList& options) {
        const ProgramRun done = run(QStringList{"--svg", path("out.svg")} + options + files);
        EXPECT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
        return testing::svgTexts(contentOf(pathOf("out.svg")))
            .join(QString())
            .count(QStringLiteral("b.csv: Канал 1 [0-5 В] (В)"));
    };
    EXPECT_EQ(timesNamed({}), 1);
    EXPECT_EQ(timesNamed({"--lanes"}), 1);
}

// The card's 32 inputs a lane each: without a size asked for, the picture grows until every lane
// shows; a size asked for is kept.
TEST_F(BatchRendering, PictureOfLanesGrowsToShowEveryLaneUnlessASizeIsGiven) {
    const QByteArray log = writeFile("Log.csv", markedWideLog(32));
    const QString picture = QFile::decodeName(pathOf("lanes.png"));
    ASSERT_EQ(run({"--png", picture, "--lanes", QFile::decodeName(log)}).exitCode, 0);
    EXPECT_GT(QImage(picture).height(), 600);
    EXPECT_EQ(QImage(picture).width(), 1000);
    ASSERT_EQ(run({"--png", picture, "--lanes", "--size", "1000x600", QFile::decodeName(log)}).exitCode, 0);
    EXPECT_EQ(QImage(picture).size(), QSize(1000, 600));
    ASSERT_EQ(run({"--png", picture, QFile::decodeName(log)}).exitCode, 0);
    EXPECT_EQ(QImage(picture).size(), QSize(1000, 600)) << "without lanes the default size";
}

// A picture cannot scroll: the card's 32 inputs are each named once, in the whole legend or in
// their lanes, and no part of a legend is said to be on show.
TEST_F(BatchRendering, APictureOfTheCardsInputsNamesEachOfThem) {
    const QString log = QFile::decodeName(writeFile("Log.csv", markedWideLog(32)));
    for (const QStringList& options :
         {QStringList{}, QStringList{"--lanes"}, QStringList{"--size", "500x400"}}) {
        const ProgramRun done = run(QStringList{"--svg", path("out.svg")} + options + QStringList{log});
        ASSERT_EQ(done.exitCode, 0) << done.errorLines.join(u'\n').toStdString();
        const QString texts = u'|' + testing::svgTexts(contentOf(pathOf("out.svg"))).join(u'|') + u'|';
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(texts.count(QStringLiteral("|Канал %1 [±10 В] (В)|").arg(c)), 1)
                << options.join(u' ').toStdString() << ": channel " << c;
        EXPECT_FALSE(texts.contains(QStringLiteral("строки"))) << options.join(u' ').toStdString();
    }
}

TEST_F(BatchRendering, HelpNamesTheOptionsAndTheKeys) {
    QProcess program;
    program.start(QStringLiteral(KESTROVA_PLOT_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    EXPECT_EQ(program.exitCode(), 0);
    // Each picture is optional: any one of them will do.
    for (const char* expected : {"[--png РИСУНОК.png]", "[--svg РИСУНОК.svg]", "[--pdf РИСУНОК.pdf]",
                                 "--lanes", "--by-start", "ФАЙЛ...", "F1", "Ctrl+Shift+O"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(expected)))
            << expected << " missing from " << help.toStdString();
}

// Given as the other two programs give it; output that cannot arrive fails in one line.
TEST_F(BatchRendering, VersionAndHelpFailWhenTheirOutputCannotArrive) {
    const struct {
        const char* command;
        int status;
        const char* out;
        const char* err;
    } rows[] = {
        {"\"$P\" --version", 0, "kestrova-plot 1.", ""},
        {"\"$P\" --version >&-", 1, "", "kestrova-plot: не удалось вывести: стандартный вывод закрыт\n"},
        {"\"$P\" --help >/dev/full", 1, "", "kestrova-plot: не удалось вывести: на диске нет места\n"},
    };
    for (const auto& row : rows) {
        const kestrova::testing::ShellLineRun run =
            kestrova::testing::runShellLine(row.command, QStringLiteral(KESTROVA_PLOT_PROGRAM));
        EXPECT_EQ(run.status, row.status) << row.command;
        EXPECT_TRUE(run.out.startsWith(row.out)) << row.command;
        EXPECT_EQ(QString::fromUtf8(run.err), QString::fromUtf8(row.err)) << row.command;
    }
}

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

// The longest name a folder takes: the temporary beside it must not pass the limit.
const std::string longestName = std::string(251, 'a') + ".png";

INSTANTIATE_TEST_SUITE_P(Names, PictureNames,
                         ::testing::Values("\xE8\xF0.png",     // Windows-1251
                                           "\x80x.png",        // a lone continuation byte
                                           "\xD0\xA0\xFF.png", // UTF-8, then a stray byte
                                           "\xED\xA0\x80.png", // an encoded surrogate
                                           longestName.c_str()));

// A name past the limit is refused in one line, in the program's language.
TEST_F(BatchRendering, SaysInRussianThatANameIsTooLong) {
    const QByteArray input = writeFile("Result.csv", "1;1,5\r\n2;2,5\r\n");
    const QByteArray picture = QFile::encodeName(dir_.path()) + "/" + QByteArray(252, 'a') + ".png";
    const ProgramRun done = runWithBytes({"--png", picture, input});
    EXPECT_EQ(done.exitCode, 1);
    ASSERT_EQ(done.errorLines.size(), 1) << done.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(done.errorLines[0].endsWith(QStringLiteral("слишком длинное имя")))
        << done.errorLines[0].toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"Result.csv"});
}

} // namespace
} // namespace kestrova::plot
