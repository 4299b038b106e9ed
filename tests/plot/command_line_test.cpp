/*
 * Checks how argument lists become a mode, a request or a complaint, by calling the parser
 * directly instead of running the program. Lines for CommandLine::parse go through a helper that
 * puts a program name in front. The returned mode decides which field the tests then read: request
 * for Batch and Window, wrong for Wrong. CommandLine::asksForPicture gives only a yes or no, so
 * its test builds the argument list itself.
 */
#include "command_line.h"
#include "support/printing.h"

#include <gtest/gtest.h>
#include <vector>

namespace kestrova::plot {
namespace {

// Takes the list by value, so putting the name at index 0, where argv holds the program, leaves
// the caller's row unchanged. The count passed on includes that name.
CommandLine parsed(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kestrova-plot");
    return CommandLine::parse(int(arguments.size()), arguments.data());
}

// A value after "=" or as the next argument, and "--" before a file that looks like an option.
TEST(PlotCommandLine, TakesTheGnuFormsAlike) {
    // The second line also moves --by-start behind run.csv: a file name does not end the options,
    // only "--" does.
    for (const std::vector<const char*>& line :
         {std::vector<const char*>{"--png", "a.png", "--svg", "a.svg", "--pdf", "a.pdf", "--size", "640x360",
                                   "--lanes", "--by-start", "run.csv", "--", "--lanes"},
          std::vector<const char*>{"--png=a.png", "--svg=a.svg", "--pdf=a.pdf", "--size=640x360", "--lanes",
                                   "run.csv", "--by-start", "--", "--lanes"}}) {
        const CommandLine read = parsed(line);
        ASSERT_EQ(read.mode, CommandLine::Mode::Batch) << read.wrong.toStdString();
        EXPECT_EQ(read.request.pngPath, "a.png");
        EXPECT_EQ(read.request.svgPath, "a.svg");
        EXPECT_EQ(read.request.pdfPath, "a.pdf");
        EXPECT_EQ(read.request.size, QSize(640, 360));
        EXPECT_TRUE(read.request.sizeGiven && read.request.lanes && read.request.byStart);
        // The first --lanes set the flag; the one after "--" is a file. The "--" itself is not
        // kept, and the files stay in the order given.
        EXPECT_EQ(read.request.files, (QList<QByteArray>{"run.csv", "--lanes"}));
    }
    // With no picture option the mode is Window, and a lone "-" counts as a file, not as an
    // unknown option.
    const CommandLine window = parsed({"a.csv", "-", "b.wav"});
    EXPECT_EQ(window.mode, CommandLine::Mode::Window);
    EXPECT_EQ(window.request.files, (QList<QByteArray>{"a.csv", "-", "b.wav"}));
}

// Help and version end the reading where they stand: a wrong argument after them does not count.
TEST(PlotCommandLine, HelpAndVersionAreModesWhereverTheyStand) {
    EXPECT_EQ(parsed({"-h"}).mode, CommandLine::Mode::Help);
    EXPECT_EQ(parsed({"--png=a.png", "--help", "--bogus"}).mode, CommandLine::Mode::Help);
    EXPECT_EQ(parsed({"-v"}).mode, CommandLine::Mode::Version);
    EXPECT_EQ(parsed({"run.csv", "--version", ""}).mode, CommandLine::Mode::Version);
    // The same two kinds of argument in the other order: --bogus is met first, so the line is
    // already wrong before --help is read.
    EXPECT_EQ(parsed({"--bogus", "--help"}).mode, CommandLine::Mode::Wrong);
}

TEST(PlotCommandLine, RefusesAWrongLineSayingWhatIsWrong) {
    const struct {
        std::vector<const char*> line;
        const char* wrong;
    } rows[] = {
        {{"--png=", "run.csv"}, "после --png нужно значение"},
        {{"--png", "", "run.csv"}, "после --png нужно значение"},
        {{"--svg"}, "после --svg нужно значение"},
        {{"--png=a.png", "--size=", "run.csv"}, "после --size нужно значение"},
        {{"--lanes=yes", "run.csv"}, "ключ --lanes не принимает значения"},
        {{"--png=a.png", "--size=12x34", "run.csv"},
         "размер «12x34» не подходит: нужно ШИРИНАxВЫСОТА, от 100 до 20000 точек"},
        {{"--png=a.png", "--size", "640 x 360", "run.csv"}, "размер «640 x 360» не подходит"},
        {{"--png=a.png", "--size=20001x100", "run.csv"}, "размер «20001x100» не подходит"},
        {{"--frobnicate", "run.csv"}, "неизвестный ключ --frobnicate"},
        {{"--pn=a.png", "run.csv"}, "неизвестный ключ --pn"},
        {{"-x", "run.csv"}, "неизвестный ключ -x"},
        {{"run.csv", ""}, "пустое имя файла"},
        {{"--png=run.csv", "run.csv"}, "имя рисунка «run.csv» должно кончаться на .png"},
        {{"--pdf=a.png", "run.csv"}, "имя рисунка «a.png» должно кончаться на .pdf"},
        {{"--png=a.png"}, "не указан файл с результатами"},
        {{"--size=640x360", "run.csv"}, "--size действует только вместе с --png, --svg или --pdf"},
    };
    for (const auto& row : rows) {
        const CommandLine read = parsed(row.line);
        EXPECT_EQ(read.mode, CommandLine::Mode::Wrong) << row.wrong;
        // Only the beginning is compared, so a row may stop early: the 12x34 row holds the whole
        // size message with its limits, the later size rows end at "не подходит". 20001x100 fails
        // by one point of width, as 100 is still an allowed height.
        EXPECT_TRUE(read.wrong.startsWith(QString::fromUtf8(row.wrong))) << read.wrong.toStdString();
    }
}

// Read before Qt takes out its own options: any form of a picture option, never a file after "--".
TEST(PlotCommandLine, SeesAPictureAskedForAmongQtsOptions) {
    // --pngs guards against matching by prefix alone: it begins like --png but is another option.
    const struct {
        std::vector<const char*> line;
        bool picture;
    } rows[] = {
        {{"-platform", "xcb", "--png", "a.png", "run.csv"}, true},
        {{"--svg=a.svg", "run.csv"}, true},
        {{"-style", "Fusion", "--pdf=a.pdf", "run.csv"}, true},
        {{"run.csv", "--lanes"}, false},
        {{"--pngs", "run.csv"}, false},
        {{"--", "--png", "run.csv"}, false},
    };
    for (const auto& row : rows) {
        // The row is const, so the program name goes into a copy; row.line[0] below therefore
        // still names the first real argument in a failure message.
        std::vector<const char*> line = row.line;
        line.insert(line.begin(), "kestrova-plot");
        EXPECT_EQ(CommandLine::asksForPicture(int(line.size()), line.data()), row.picture) << row.line[0];
    }
}

} // namespace
} // namespace kestrova::plot
