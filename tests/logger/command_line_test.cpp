/*
 * Feeds argument lists to parseCommandLine and checks either the LogOptions it returns or the
 * LogError it throws. Lines that should be taken go through parsed, and those that should not go
 * through refusal, which turns the exception into text. No board is involved, so ranges are
 * checked here only as typed text. The last tests look at the help and version texts, which have
 * to keep up with the options.
 */
#include "command_line.h"
#include "log_error.h"
#include "qt_print.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrova::logger {
namespace {

// Puts the program's name in front as argv[0]. The list is a copy, so a table row can be used
// again for the failure message.
LogOptions parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "kestrova-log");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// The refusal's text, or "" when the line was taken.
std::string refusal(std::vector<const char*> args) {
    try {
        parsed(std::move(args));
    } catch (const LogError& error) {
        // Checked here so that each refused row is also tested for its kind. An exception of
        // another type is not caught and fails the test.
        EXPECT_EQ(error.kind(), LogError::Kind::WrongCommandLine);
        return error.message().toStdString();
    }
    return {};
}

TEST(LogCommandLine, DefaultsAreChannelZeroAtTenScansPerSecondUntilStopped) {
    // With neither a scan count nor a duration set, nothing on the command line ends the run.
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
    // The rows differ in spelling only, and must all give the same fields. In "-qc" the q takes no
    // value, so c can follow it and take the next argument. "12,5" and "12.5" are the same number,
    // while the commas in "0,2,4-7" separate channels.
    const std::vector<std::vector<const char*>> spellings = {
        {"-c", "0,2,4-7", "-f", "12.5", "-o", "x.csv", "-n", "30"},
        {"-c0,2,4-7", "-f12,5", "-ox.csv", "-n30"},
        {"--channels", "0,2,4-7", "--rate", "12.5", "--output", "x.csv", "--scans", "30"},
        {"--channels=0,2,4-7", "--rate=12,5", "--output=x.csv", "--scans=30"},
        {"-qc", "0,2,4-7", "--rate=12.5", "-o", "x.csv", "--scans", "30"},
    };
    for (const auto& args : spellings) {
        const LogOptions options = parsed(args);
        // "4-7" includes both ends, so the list grows to six channels.
        EXPECT_EQ(options.channels, (std::vector<int>{0, 2, 4, 5, 6, 7})) << args[0];
        EXPECT_EQ(options.rate, 12.5) << args[0];
        EXPECT_EQ(options.output, "x.csv") << args[0];
        EXPECT_EQ(options.scans, 30) << args[0];
    }
}

TEST(LogCommandLine, EveryOptionReachesItsField) {
    // The options depend on one another: --pre-trigger needs --start-when, --keep-volts needs
    // --scale, and every channel named in a range, condition or scale has to be in the -c list.
    // Taking one out can make the whole line refused.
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
    // The label is kept as typed, blanks included; it is matched to a board's range only when the
    // acquisition is planned.
    EXPECT_EQ(options.ranges[0].text, "±10V");
    EXPECT_EQ(options.ranges[1].channel, 2);
    EXPECT_EQ(options.ranges[1].text, "0-5 V");
    // Durations are kept in seconds, so 5min is 5 * 60.
    EXPECT_EQ(options.duration, 300);
    EXPECT_EQ(options.delay, 1.5);
    ASSERT_TRUE(options.startWhen);
    EXPECT_EQ(options.startWhen->channel, 1);
    EXPECT_EQ(options.startWhen->direction, Crossing::Direction::Falling);
    // The level may be negative and may have a decimal comma.
    EXPECT_EQ(options.startWhen->level, -2.5);
    EXPECT_EQ(options.preTrigger, 100);
    ASSERT_TRUE(options.stopWhen);
    EXPECT_EQ(options.stopWhen->direction, Crossing::Direction::Rising);
    EXPECT_EQ(options.stopWhen->level, 30);
    ASSERT_EQ(options.scales.size(), 1u);
    EXPECT_EQ(options.scales[0].channel, 2);
    EXPECT_EQ(options.scales[0].gain, 50);
    // The offset is added after the gain: with 50 and -3, a signal of 1 V reads 47 °C.
    EXPECT_EQ(options.scales[0].offset, -3);
    EXPECT_EQ(options.scales[0].unit, "°C");
    EXPECT_TRUE(options.keepVolts);
    // A lone "-" is taken as the value of -o, not as an option; it means standard output.
    EXPECT_EQ(options.output, "-");
    EXPECT_TRUE(options.decimalPoint);
    EXPECT_TRUE(options.quiet);
}

TEST(LogCommandLine, ListHelpAndVersionAreModes) {
    EXPECT_EQ(parsed({"--list"}).mode, LogOptions::Mode::List);
    EXPECT_EQ(parsed({"-h"}).mode, LogOptions::Mode::Help);
    // Help wins over the unknown option after it, so a user who asks for help gets it even on a
    // wrong line.
    EXPECT_EQ(parsed({"--help", "--bogus"}).mode, LogOptions::Mode::Help);
    EXPECT_EQ(parsed({"-v"}).mode, LogOptions::Mode::Version);
    EXPECT_EQ(parsed({"--version"}).mode, LogOptions::Mode::Version);
}

TEST(LogCommandLine, DurationsInSecondsMinutesAndHours) {
    // The results are compared exactly, so "20 ms" has to give the same double as 0.02. A blank
    // before the unit is allowed, and a number without a unit is in seconds.
    const struct {
        const char* text;
        double seconds;
    } rows[] = {{"10", 10},   {"2.5s", 2.5},   {"0,5", 0.5},   {"3min", 180},
                {"1h", 3600}, {"1.5 h", 5400}, {"500ms", 0.5}, {"20 ms", 0.02}};
    for (const auto& row : rows) {
        // Both options must read the same units.
        EXPECT_EQ(parsed({"-t", row.text}).duration, row.seconds) << row.text;
        EXPECT_EQ(parsed({"--delay", row.text}).delay, row.seconds) << row.text;
    }
}

// A thousand as "k" and a million as "M", as SI writes them, for rates and counts.
TEST(LogCommandLine, RatesAndCountsTakeThousandsAndMillions) {
    // The factor applies after the decimal comma is read: "2,5k" is 2.5 * 1000. Rates also take an
    // exponent, which counts refuse.
    const struct {
        const char* text;
        double rate;
    } rates[] = {{"1k", 1e3}, {"100k", 1e5}, {"12.5k", 12500}, {"2,5k", 2500}, {"1M", 1e6}, {"1e5", 1e5}};
    for (const auto& row : rates)
        EXPECT_EQ(parsed({"-f", row.text}).rate, row.rate) << row.text;
    // A fraction is fine as long as the count comes out whole: "1.5k" is 1500. The last row is the
    // largest 64-bit count; a double would round it up to 2^63, so it must not pass through one.
    const struct {
        const char* text;
        std::int64_t count;
    } counts[] = {{"5k", 5000}, {"1.5k", 1500}, {"2M", 2000000}, {"9223372036854775807", INT64_MAX}};
    for (const auto& row : counts)
        EXPECT_EQ(parsed({"-n", row.text}).scans, row.count) << row.text;
    // The start condition is there because --pre-trigger is refused without it.
    EXPECT_EQ(parsed({"--start-when", "0:rising:0", "--pre-trigger", "2k"}).preTrigger, 2000);
}

// The comedi driver library's reference, as the environment variable names it.
TEST(LogCommandLine, AnalogReferenceIsOneOfTheFour) {
    EXPECT_EQ(parsed({}).analogReference, QString());
    for (const char* reference : {"ground", "common", "differential", "other"})
        EXPECT_EQ(parsed({"--aref", reference}).analogReference, QString::fromLatin1(reference));
    // The name is stored in lower case however it was typed.
    EXPECT_EQ(parsed({"--aref=Differential"}).analogReference, QStringLiteral("differential"));
}

TEST(LogCommandLine, RangeForEveryChannelOrPerChannelWithCommasInLabels) {
    // Without a channel and colon in front, the text is one label for all channels, and its comma
    // is a decimal one. The channel is then left unset.
    const LogOptions every = parsed({"-r", "±2,5 V"});
    ASSERT_EQ(every.ranges.size(), 1u);
    EXPECT_FALSE(every.ranges[0].channel);
    EXPECT_EQ(every.ranges[0].text, "±2,5 V");
    // A comma starts a new range only where a channel number and a colon follow. The comma in
    // "±2,5V" is followed by "5V" and stays in the label; the one before "1:" separates.
    const LogOptions perChannel = parsed({"-c", "0,1", "-r", "0:±2,5V,1:3"});
    ASSERT_EQ(perChannel.ranges.size(), 2u);
    EXPECT_EQ(perChannel.ranges[0].text, "±2,5V");
    EXPECT_EQ(perChannel.ranges[1].channel, 1);
    EXPECT_EQ(perChannel.ranges[1].text, "3");
}

TEST(LogCommandLine, WrongLinesAreRefusedWithWhatIsWrong) {
    // Each row gives a fragment that the message must hold. "1.0005k" would be 1000.5 scans, and
    // "1e999" is beyond a double. A semicolon would split a CSV column, and « » and [ ] already
    // enclose the name and the range in a column title, so names and units may not hold them. The
    // long unit and the long name each have 41 characters, one over the limit; letters are
    // counted, not UTF-8 bytes.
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
        {{"-d", ""}, "--board: пустое имя платы"},
        {{"--board= "}, "--board: пустое имя платы"},
        {{"-o", ""}, "--output: пустое имя файла"},
        {{"-c", "0,,2"}, "список каналов"},
        {{"-c", "5-3"}, "идёт назад"},
        {{"-c", "0,1,0"}, "канал 0 указан в списке дважды"},
        {{"-f", "0"}, "--rate"},
        {{"-f", "fast"}, "--rate"},
        {{"-f", "1e999"}, "--rate"},
        {{"-n", "0"}, "--scans"},
        {{"-n", "1.5"}, "--scans"},
        {{"-n", "1.0005k"}, "--scans"},
        {{"-n", "5K"}, "--scans"},
        {{"-n", "1e3"}, "--scans"},
        {{"-f", "1K"}, "--rate"},
        {{"-f", "10 kHz"}, "--rate"},
        {{"-t", "5m"}, "--duration"},
        {{"-t", "5ms5"}, "--duration"},
        {{"-t", "0"}, "--duration"},
        {{"-t", "5 days"}, "--duration"},
        {{"--delay", "-1"}, "--delay"},
        {{"--start-when", "0:up:1"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--start-when", "0:rising"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--stop-when", "0:falling:x"}, "КАНАЛ:rising:УРОВЕНЬ"},
        {{"--scale", "0:2:1"}, "КАНАЛ:МНОЖИТЕЛЬ:СДВИГ:ЕДИНИЦА"},
        {{"--scale", "0:2:1:"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:a;b"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:a\tb"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:\x1B[1mV"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:«V»"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:[V]"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:\u202EV"}, "единица - от 1 до 40 знаков"},
        {{"--scale", "0:2:1:12345678901234567890123456789012345678901"}, "единица - от 1 до 40 знаков"},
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
        {{"--name", "0"}, "КАНАЛ:ИМЯ"},
        {{"--name", "x:Печь"}, "не номер канала"},
        {{"--name", "0:"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:a;b"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:«a»"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:a\tb"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:a\u202Eb"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:a\u2028b"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:Термопара номер 3, верхняя зона печи № 12"}, "имя - от 1 до 40 знаков"},
        {{"--name", "0:a", "--name", "0:b"}, "--name: канал 0 указан дважды"},
        {{"--name", "3:a"}, "--name: канала 3 нет"},
        {{"--format", "mp3"}, "--format: «mp3» не формат"},
        {{"--aref", "diff"}, "--aref: «diff» не подключение"},
        {{"--format", "wav", "-o", "-"}, "не пишется в стандартный вывод"},
        {{"-o", "-", "--format", "WAV"}, "не пишется в стандартный вывод"},
    };
    for (const auto& row : rows) {
        const std::string why = refusal(row.args);
        // A line that was taken gives an empty text, which holds no fragment, so it fails here
        // too.
        EXPECT_NE(why.find(row.says), std::string::npos) << row.args[0] << ": " << why;
    }
}

// What the user typed is shown as a file name is: a terminal gets no control, no direction mark.
TEST(LogCommandLine, RefusedValuesAreShownWithControlsWrittenOut) {
    const struct {
        std::vector<const char*> args;
        const char* shown;
    } rows[] = {
        {{"--name", "0:a\nb\x7F\x1B[31m"}, "«0:a\\nb\\x7F\\x1B[31m»"},
        {{"--name", "0:\u202Eabc"}, "«0:\\u202Eabc»"},
        {{"--scale", "0:2:1:m\x1B]0;x\x07"}, "«0:2:1:m\\x1B]0;x\\x07»"},
        {{"-f", "\x1B[2J"}, "«\\x1B[2J»"},
        {{"-c", "0\r1"}, "«0\\r1»"},
        {{"--bogus\x1B"}, "--bogus\\x1B"},
        {{"x\x1B"}, "«x\\x1B»"},
    };
    for (const auto& row : rows) {
        const std::string why = refusal(row.args);
        EXPECT_NE(why.find(row.shown), std::string::npos) << why;
        // The bytes of Cyrillic letters are negative where char is signed, so the first test keeps
        // them from counting as controls. A line break counts as one, so these messages must stay
        // on one line.
        EXPECT_TRUE(std::none_of(why.begin(), why.end(), [](char c) { return c >= 0 && c < 0x20; })) << why;
        // The mark's UTF-8 bytes are all above 0x7F and slip through the check before, so it is
        // searched for by itself.
        EXPECT_EQ(why.find("\u202E"), std::string::npos) << why;
    }
}

// A name runs to the end of the value, colons and all; the form follows the output's name
// unless --format says otherwise.
TEST(LogCommandLine, ChannelNamesAndTheFileForm) {
    // Only the first colon separates: " 2 : T1: верх " is channel 2 with the name "T1: верх".
    // Blanks around both parts are dropped, those inside the name stay.
    const LogOptions named = parsed({"-c", "0-2", "--name", "0:Печь", "--name", " 2 : T1: верх "});
    EXPECT_EQ(named.nameOf(0), QStringLiteral("Печь"));
    // A channel without a name gives an empty text, not an error.
    EXPECT_EQ(named.nameOf(1), QString());
    EXPECT_EQ(named.nameOf(2), QStringLiteral("T1: верх"));
    // The ending counts in either case, so "run.WAV" is a WAV file, and any other name gives CSV.
    // --format beats the ending both ways: "run.wav" with csv is CSV, "run.dat" with wav is WAV.
    const struct {
        std::vector<const char*> args;
        LogForm form;
    } rows[] = {
        {{}, LogForm::Csv},
        {{"-o", "run.csv"}, LogForm::Csv},
        {{"-o", "run.WAV"}, LogForm::Wav},
        {{"-o", "-"}, LogForm::Csv},
        {{"--format", "wav"}, LogForm::Wav},
        {{"--format=Wav", "-o", "run.dat"}, LogForm::Wav},
        {{"--format", "csv", "-o", "run.wav"}, LogForm::Csv},
    };
    // The first row has no arguments, and back() on an empty vector is undefined, hence the check.
    for (const auto& row : rows)
        EXPECT_EQ(parsed(row.args).logForm(), row.form) << (row.args.empty() ? "" : row.args.back());
}

TEST(LogCommandLine, HelpShowsEveryOptionWithExamples) {
    // A new option needs an entry in this list, in the exact form the help prints: the short name,
    // a comma, then the long one.
    const QString help = helpText();
    for (const char* option :
         {"--list",       "-d, --board",     "-c, --channels", "-r, --range",  "-f, --rate",
          "-n, --scans",  "-t, --duration",  "--delay",        "--start-when", "--pre-trigger",
          "--stop-when",  "--scale",         "--keep-volts",   "--name",       "-o, --output",
          "--format",     "--decimal-point", "--aref",         "-q, --quiet",  "-h, --help",
          "-v, --version"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
    // Eight blanks before the program's name mark an example line, so a change of indent in the
    // help breaks this count.
    EXPECT_GE(help.count(QStringLiteral("        kestrova-log ")), 10);
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("kestrova-log 1.")));
}

} // namespace
} // namespace kestrova::logger
