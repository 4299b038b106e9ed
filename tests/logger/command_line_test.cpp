#include "command_line.h"
#include "log_error.h"
#include "qt_print.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrova::logger {
namespace {

LogOptions parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "kestrova-log");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// The refusal's text, or "" when the line was taken.
std::string refusal(std::vector<const char*> args) {
    try {
        parsed(std::move(args));
    } catch (const LogError& error) {
        EXPECT_EQ(error.kind(), LogError::Kind::WrongCommandLine);
        return error.message().toStdString();
    }
    return {};
}

TEST(LogCommandLine, DefaultsAreChannelZeroAtTenScansPerSecondUntilStopped) {
    const LogOptions options = parsed({});
    EXPECT_EQ(options.mode, LogOptions::Mode::Run);
    EXPECT_EQ(options.channels, std::vector<int>{0});
    EXPECT_EQ(options.rate, 10);
    EXPECT_FALSE(options.scans);
    EXPECT_FALSE(options.duration);
    EXPECT_TRUE(options.output.isEmpty());
    EXPECT_TRUE(options.board.isEmpty());
}

// Every GNU spelling of a value reaches the same field.
TEST(LogCommandLine, ShortLongAttachedAndSeparateValuesAlike) {
    const std::vector<std::vector<const char*>> spellings = {
        {"-c", "0,2,4-7", "-f", "12.5", "-o", "x.csv", "-n", "30"},
        {"-c0,2,4-7", "-f12,5", "-ox.csv", "-n30"},
        {"--channels", "0,2,4-7", "--rate", "12.5", "--output", "x.csv", "--scans", "30"},
        {"--channels=0,2,4-7", "--rate=12,5", "--output=x.csv", "--scans=30"},
        {"-qc", "0,2,4-7", "--rate=12.5", "-o", "x.csv", "--scans", "30"},
    };
    for (const auto& args : spellings) {
        const LogOptions options = parsed(args);
        EXPECT_EQ(options.channels, (std::vector<int>{0, 2, 4, 5, 6, 7})) << args[0];
        EXPECT_EQ(options.rate, 12.5) << args[0];
        EXPECT_EQ(options.output, "x.csv") << args[0];
        EXPECT_EQ(options.scans, 30) << args[0];
    }
}

TEST(LogCommandLine, EveryOptionReachesItsField) {
    const LogOptions options = parsed({"-d",
                                       "1713",
                                       "-c",
                                       "0-2",
                                       "-r",
                                       "0:±10V,2:0-5 V",
                                       "-t",
                                       "5min",
                                       "--delay",
                                       "1.5s",
                                       "--start-when",
                                       "1:falling:-2,5",
                                       "--pre-trigger",
                                       "100",
                                       "--stop-when",
                                       "2:rising:30",
                                       "--scale",
                                       "2:50:-3:°C",
                                       "--keep-volts",
                                       "-o",
                                       "-",
                                       "--decimal-point",
                                       "-q"});
    EXPECT_EQ(options.board, "1713");
    EXPECT_EQ(options.channels, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(options.ranges.size(), 2u);
    EXPECT_EQ(options.ranges[0].channel, 0);
    EXPECT_EQ(options.ranges[0].text, "±10V");
    EXPECT_EQ(options.ranges[1].channel, 2);
    EXPECT_EQ(options.ranges[1].text, "0-5 V");
    EXPECT_EQ(options.duration, 300);
    EXPECT_EQ(options.delay, 1.5);
    ASSERT_TRUE(options.startWhen);
    EXPECT_EQ(options.startWhen->channel, 1);
    EXPECT_EQ(options.startWhen->direction, Crossing::Direction::Falling);
    EXPECT_EQ(options.startWhen->level, -2.5);
    EXPECT_EQ(options.preTrigger, 100);
    ASSERT_TRUE(options.stopWhen);
    EXPECT_EQ(options.stopWhen->direction, Crossing::Direction::Rising);
    EXPECT_EQ(options.stopWhen->level, 30);
    ASSERT_EQ(options.scales.size(), 1u);
    EXPECT_EQ(options.scales[0].channel, 2);
    EXPECT_EQ(options.scales[0].gain, 50);
    EXPECT_EQ(options.scales[0].offset, -3);
    EXPECT_EQ(options.scales[0].unit, "°C");
    EXPECT_TRUE(options.keepVolts);
    EXPECT_EQ(options.output, "-");
    EXPECT_TRUE(options.decimalPoint);
    EXPECT_TRUE(options.quiet);
}

TEST(LogCommandLine, ListHelpAndVersionAreModes) {
    EXPECT_EQ(parsed({"--list"}).mode, LogOptions::Mode::List);
    EXPECT_EQ(parsed({"-h"}).mode, LogOptions::Mode::Help);
    EXPECT_EQ(parsed({"--help", "--bogus"}).mode, LogOptions::Mode::Help);
    EXPECT_EQ(parsed({"-v"}).mode, LogOptions::Mode::Version);
    EXPECT_EQ(parsed({"--version"}).mode, LogOptions::Mode::Version);
}

TEST(LogCommandLine, DurationsInSecondsMinutesAndHours) {
    const struct {
        const char* text;
        double seconds;
    } rows[] = {{"10", 10}, {"2.5s", 2.5}, {"0,5", 0.5}, {"3min", 180}, {"1h", 3600}, {"1.5 h", 5400}};
    for (const auto& row : rows)
        EXPECT_EQ(parsed({"-t", row.text}).duration, row.seconds) << row.text;
}

TEST(LogCommandLine, RangeForEveryChannelOrPerChannelWithCommasInLabels) {
    const LogOptions every = parsed({"-r", "±2,5 V"});
    ASSERT_EQ(every.ranges.size(), 1u);
    EXPECT_FALSE(every.ranges[0].channel);
    EXPECT_EQ(every.ranges[0].text, "±2,5 V");
    const LogOptions perChannel = parsed({"-c", "0,1", "-r", "0:±2,5V,1:3"});
    ASSERT_EQ(perChannel.ranges.size(), 2u);
    EXPECT_EQ(perChannel.ranges[0].text, "±2,5V");
    EXPECT_EQ(perChannel.ranges[1].channel, 1);
    EXPECT_EQ(perChannel.ranges[1].text, "3");
}

TEST(LogCommandLine, WrongLinesAreRefusedWithWhatIsWrong) {
    const struct {
        std::vector<const char*> args;
        const char* says;
    } rows[] = {
        // Unknown or malformed options.
        {{"--bogus"}, "неизвестный ключ --bogus"},
        {{"-x"}, "неизвестный ключ -x"},
        {{"--quiet=1"}, "не принимает значения"},
        {{"-c"}, "после --channels нужно значение"},
        {{"file.csv"}, "лишний аргумент «file.csv»"},
        // Values that do not read.
        {{"-c", "0,,2"}, "список каналов"},
        {{"-c", "5-3"}, "идёт назад"},
        {{"-c", "0,1,0"}, "канал 0 указан в списке дважды"},
        {{"-f", "0"}, "--rate"},
        {{"-f", "fast"}, "--rate"},
        {{"-f", "1e999"}, "--rate"},
        {{"-n", "0"}, "--scans"},
        {{"-n", "1.5"}, "--scans"},
        {{"-t", "0"}, "--duration"},
        {{"-t", "5 days"}, "--duration"},
        {{"--delay", "-1"}, "--delay"},
        {{"--start-when", "0:up:1"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--start-when", "0:rising"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--stop-when", "0:falling:x"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--scale", "0:2:1"}, "КАНАЛ:МНОЖИТЕЛЬ:СДВИГ:ЕДИНИЦА"},
        {{"--scale", "0:2:1:"}, "единица"},
        {{"--scale", "0:2:1:a;b"}, "единица"},
        {{"--scale", "0:k:1:°C"}, "множитель"},
        {{"--scale", "0:1e300:0:X"}, "не поместятся в число"},
        {{"--scale", "0:1:0:V", "--scale", "0:2:0:V"}, "канал 0 указан дважды"},
        {{"-r", "0:±10V,0:0-5V"}, "диапазон канала 0 указан дважды"},
        // Options that only make sense together.
        {{"-n", "10", "-t", "1"}, "--scans и --duration"},
        {{"--pre-trigger", "5"}, "--pre-trigger действует только вместе с --start-when"},
        {{"--keep-volts"}, "--keep-volts действует только вместе с --scale"},
        {{"-c", "0-7", "--start-when", "0:rising:1", "--pre-trigger", "20000000"},
         "--pre-trigger: не больше"},
        {{"--start-when", "3:rising:1"}, "--start-when: канала 3 нет"},
        {{"--stop-when", "3:rising:1"}, "--stop-when: канала 3 нет"},
        {{"--scale", "3:1:0:V"}, "--scale: канала 3 нет"},
        {{"-r", "3:±10V"}, "--range: канала 3 нет"},
    };
    for (const auto& row : rows) {
        const std::string why = refusal(row.args);
        EXPECT_NE(why.find(row.says), std::string::npos) << row.args[0] << ": " << why;
    }
}

TEST(LogCommandLine, HelpShowsEveryOptionWithExamples) {
    const QString help = helpText();
    for (const char* option :
         {"--list", "-d, --board", "-c, --channels", "-r, --range", "-f, --rate", "-n, --scans",
          "-t, --duration", "--delay", "--start-when", "--pre-trigger", "--stop-when", "--scale",
          "--keep-volts", "-o, --output", "--decimal-point", "-q, --quiet", "-h, --help", "-v, --version"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
    EXPECT_GE(help.count(QStringLiteral("        kestrova-log ")), 10);
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("kestrova-log 1.")));
}

} // namespace
} // namespace kestrova::logger
