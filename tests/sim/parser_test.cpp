#include "config_parser.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace adsapi_sim {
namespace {

// Wraps the text in a stream, as parseConfig() reads from one. Callers must check which
// alternative came back before using std::get, which throws on the wrong one.
std::variant<SimConfig, ParseError> parse(const std::string& text) {
    std::istringstream input(text);
    return parseConfig(input);
}

TEST(ConfigParser, ReadsEverySetting) {
    // In a raw string the backslashes reach the parser untouched, so it is the parser that decodes
    // \xB1 and \". The device line also holds two # signs: the one inside the quotes belongs to
    // the name, the one after them starts a comment.
    const auto parsed = parse(R"(# lab bench
reported-count 300
time-step 0.5
device 7 "PCI-1713 \xB1 \"x\" # not a comment"   # a comment
  sub-devices 3
  module "ADAM-4017"
  channels 16 8
  gain 4 "\xB110 V" -10 10
  gain 9 "raw"
  gain-count 20
  resolution 0
  signal * sine 2 0.5 1 90
  signal 3 constant -1.5
fail DRV_AIVoltageIn 4+ 3000 "Overrun"
fail DRV_DeviceOpen 1 3001
message 3002 "Busy"
)");
    // The message is evaluated only when the check fails, that is, when a ParseError is there to
    // be read.
    ASSERT_TRUE(std::holds_alternative<SimConfig>(parsed)) << std::get<ParseError>(parsed).reason;
    const auto& config = std::get<SimConfig>(parsed);
    // One device is listed, but reported-count takes precedence over the size of the table.
    EXPECT_EQ(config.deviceCount(), 300);
    EXPECT_EQ(config.secondsPerReading, 0.5);
    ASSERT_EQ(config.devices.size(), 1u);
    const SimulatedDevice& device = config.devices[0];
    EXPECT_EQ(device.number, 7);
    EXPECT_EQ(device.name, "PCI-1713 \xB1 \"x\" # not a comment");
    EXPECT_EQ(device.subDevices(), 3);
    EXPECT_THAT(device.moduleNames, ::testing::ElementsAre("ADAM-4017"));
    // The larger of the two counts, 16 and 8.
    EXPECT_EQ(device.channelCount(), 16);
    ASSERT_EQ(device.gains.size(), 2u);
    // The parser's escape ends after two hex digits, so \xB110 V gives one byte and then "10 V".
    // The C++ literal has to be split to say the same.
    EXPECT_EQ(device.gains[0].label, "\xB1"
                                     "10 V");
    EXPECT_EQ(device.gains[0].range->high, 10);
    // A gain written without its two ends has no range.
    EXPECT_FALSE(device.gains[1].range);
    EXPECT_EQ(device.gainCount(), 20);
    EXPECT_EQ(device.resolutionBits, 0);
    EXPECT_EQ(sampleAt(*device.otherChannelsSignal, 0), 3.0) << "offset 1 + amplitude 2 at phase 90";
    // Channel 3 has a signal of its own, kept apart from the one given with *, which serves the
    // channels not listed.
    EXPECT_EQ(sampleAt(device.channelSignals.at(3), 0), -1.5);
    ASSERT_EQ(config.failures.size(), 2u);
    EXPECT_TRUE(config.failures[0].andLaterCalls);
    // The 4+ in the text splits into the call number and the flag for later calls.
    EXPECT_EQ(config.failures[0].firstCall, 4);
    // A text given on a fail line is stored under its code, in the same map as those from message
    // lines.
    EXPECT_EQ(config.messages.at(3000), "Overrun");
    EXPECT_EQ(config.messages.at(3002), "Busy");
}

TEST(ConfigParser, FiftyByteNameIsAllowed) {
    // The longest name allowed; the table of refusals has the same line with 51 bytes.
    const auto parsed = parse("device 0 \"" + std::string(50, 'n') + "\"\n");
    ASSERT_TRUE(std::holds_alternative<SimConfig>(parsed));
    EXPECT_EQ(std::get<SimConfig>(parsed).devices[0].name.size(), 50u);
}

// The example in README.md is what users copy; it must stay a valid file.
TEST(ConfigParser, ReadsTheDocumentedExample) {
    std::ifstream readme(SIM_README);
    // The extra parentheses round the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    const auto start = text.find("```\n", text.find("Example:"));
    // Covers both searches: if "Example:" is missing, the inner find gives npos, and a search
    // starting there finds nothing either.
    ASSERT_NE(start, std::string::npos);
    const auto end = text.find("```", start + 4);
    // The opening fence and its line break are four characters, so the example starts at start + 4
    // and its length is cut by the same four.
    const auto parsed = parse(text.substr(start + 4, end - start - 4));
    ASSERT_TRUE(std::holds_alternative<SimConfig>(parsed)) << std::get<ParseError>(parsed).reason;
    const SimConfig& config = std::get<SimConfig>(parsed);
    EXPECT_EQ(config.devices.size(), 2u);
    EXPECT_EQ(config.failures.size(), 1u);
}

// How a line falls into words: blanks, a comment, quotes and the escapes inside them.
TEST(ConfigParser, SplitsTheLineIntoWordsAndQuotedTexts) {
    const struct {
        const char* fault;
        std::string line;
        std::string message;
    } cases[] = {
        {"a backslash escaped", R"(message 5 "a\\b")", "a\\b"},
        {"a quote escaped", R"(message 5 "\"a\"")", "\"a\""},
        {"hex digits of either case", R"(message 5 "\x41\xfF\x0a")", "A\xFF\n"},
        {"tabs and carriage returns as blanks", "message\t5\t\"a\"\r", "a"},
        {"a word ends at a quote and a comment", "message 5\"a\"# comment", "a"},
        {"a comment sign inside a text", R"(message 5 "a # b" # comment)", "a # b"},
        {"an empty text", R"(message 5 "")", ""},
    };
    for (const auto& row : cases) {
        const auto parsed = parse(row.line + "\n");
        ASSERT_TRUE(std::holds_alternative<SimConfig>(parsed))
            << row.fault << ": " << std::get<ParseError>(parsed).reason;
        EXPECT_EQ(std::get<SimConfig>(parsed).messages.at(5), row.message) << row.fault;
    }
}

// A text to refuse, the line to be blamed, counted from 1, and a part of the expected reason. The
// text is a std::string because several rows are put together at run time.
struct BadLine {
    const char* fault;
    std::string text;
    int line;
    const char* reason;
};

TEST(ConfigParser, RefusesWhatTheDriverCouldNotReport) {
    const std::string seventeenGains = [] {
        std::string text = "device 0 \"x\"\n";
        for (int i = 0; i < 17; ++i)
            text += "gain " + std::to_string(i) + " \"g\"\n";
        return text;
    }();
    const BadLine cases[] = {
        {"misspelt keyword", "device 0 \"x\"\nchanels 1 1\n", 2, "unknown keyword"},
        {"name of 51 bytes", "device 0 \"" + std::string(51, 'n') + "\"\n", 1, "longer than 50"},
        {"label of 17 bytes", "device 0 \"x\"\ngain 0 \"" + std::string(17, 'l') + "\"\n", 2,
         "longer than 16"},
        {"17 gains", seventeenGains, 18, "more than 16"},
        {"device setting before any device", "channels 1 1\n", 1, "before the first device"},
        {"same device number twice", "device 1 \"a\"\ndevice 1 \"b\"\n", 2, "listed twice"},
        {"operation that returns no code", "fail DRV_GetAddress 1 5\n", 1, "cannot be made to fail"},
        {"call 0", "fail DRV_DeviceOpen 0 5\n", 1, "outside"},
        {"count beyond 16 bits", "reported-count 40000\n", 1, "outside"},
        {"text in a number's place", "device x \"a\"\n", 1, "not a whole number"},
        {"unterminated text", "device 0 \"abc\n", 1, "closing quote"},
        {"a backslash that ends the line", "message 5 \"abc\\\n", 1, "closing quote"},
        {"an escape of a letter", "message 5 \"a\\nb\"\n", 1, "unknown escape"},
        {"a hex escape of one digit", "message 5 \"\\x4\"\n", 1, "unknown escape"},
        {"a hex escape of a non-digit", "message 5 \"\\x4g\"\n", 1, "unknown escape"},
        {"message longer than the buffer", "message 5 \"" + std::string(80, 'm') + "\"\n", 1,
         "longer than 79"},
        {"unknown waveform", "device 0 \"x\"\nsignal 0 square 1\n", 2, "unknown waveform"},
        {"sine without frequency", "device 0 \"x\"\nsignal 0 sine 1\n", 2, "sine takes"},
        {"empty range", "device 0 \"x\"\ngain 0 \"g\" 5 5\n", 2, "low end"},
        {"a buffer of no sample", "stream-buffer 0\n", 1, "outside"},
        {"an overrun that loses nothing", "stream-overrun 10 0\n", 1, "outside"},
        {"overruns that overlap", "stream-overrun 10 5\nstream-overrun 12 1\n", 2, "without overlapping"},
        {"overruns out of order", "stream-overrun 10 5\nstream-overrun 2 1\n", 2, "without overlapping"},
    };
    for (const BadLine& bad : cases) {
        const auto parsed = parse(bad.text);
        ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << bad.fault;
        const ParseError& error = std::get<ParseError>(parsed);
        EXPECT_EQ(error.line, bad.line) << bad.fault;
        EXPECT_THAT(error.reason, ::testing::HasSubstr(bad.reason)) << bad.fault;
    }
}

} // namespace
} // namespace adsapi_sim
