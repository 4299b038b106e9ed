/*
 * Turns configuration text into a SimConfig, or into a ParseError that names the first bad line.
 * Each line is split into tokens, and Parser picks a setting by the first token and stores the
 * values in the config it builds up. Helpers reject bad input by throwing LineError, which
 * parseConfig catches and pairs with the line number. The order of lines matters: a device's
 * settings go to the latest device line above them.
 */
#include "config_parser.h"

#include "adsapi_symbols.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <set>

namespace adsapi_sim {
namespace {

using kestrova::adsapi::DeviceNameSize;
using kestrova::adsapi::ErrorMessageSize;
using kestrova::adsapi::GainLabelSize;
using kestrova::adsapi::GainListSize;

// Carries the reason alone, since the code that throws it does not know which line it is working
// on.
struct LineError {
    std::string reason;
};

// The text has its quotes removed and its escapes decoded, so the flag is the only trace of the
// quoting. Numbers must be bare and names must be quoted, and both checks rely on it.
struct Token {
    std::string text;
    bool quoted;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escape after the backslash at line[i], added to `text`; i is left on its last character.
void appendEscape(const std::string& line, std::size_t& i, std::string& text) {
    if (line[i] == '\\' || line[i] == '"') {
        text += line[i];
    } else if (line[i] == 'x' && i + 2 < line.size() && hexDigit(line[i + 1]) >= 0 &&
               hexDigit(line[i + 2]) >= 0) {
        // Two digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A. A zero byte passes
        // here and is refused later by text().
        text += static_cast<char>(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2]));
        // Stops on the second digit, because the loop in quotedText steps past it.
        i += 2;
    } else {
        throw LineError{"unknown escape; use \\\\, \\\" or \\xHH"};
    }
}

// The text between the quote at line[i] and its closing quote; i is left after the closing one.
std::string quotedText(const std::string& line, std::size_t& i) {
    std::string text;
    // The loop has no end condition of its own: it leaves at the closing quote, and running off
    // the line is an error.
    for (++i;; ++i) {
        if (i >= line.size())
            throw LineError{"text without closing quote"};
        if (line[i] == '"')
            break;
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        // Steps onto the character after the backslash. A backslash at the very end of the line
        // leaves the text unclosed.
        if (++i >= line.size())
            throw LineError{"text without closing quote"};
        appendEscape(line, i, text);
    }
    ++i;
    return text;
}

// A word runs up to a blank, a comment or a quote; i is left after it.
std::string bareWord(const std::string& line, std::size_t& i) {
    // The stop characters are the same ones tokenize handles itself, so a word has at least one
    // character and the loop there moves on. A new stop character must be added in both places.
    const auto end = line.find_first_of(" \t\r#\"", i);
    std::string word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? line.size() : end;
    return word;
}

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so files with CRLF line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r')
            ++i;
        else if (c == '#')
            break;
        else if (c == '"')
            tokens.push_back({quotedText(line, i), true});
        else
            tokens.push_back({bareWord(line, i), false});
    }
    return tokens;
}

// Reads into a long long first and checks the range before narrowing, so 40000 for a 16-bit
// setting is refused, not wrapped. The whole token must be used up, which turns away 12x and an
// empty word. Callers may narrow the range but must keep it within Int.
template <typename Int>
Int integer(const Token& token, long long low = std::numeric_limits<Int>::min(),
            long long high = std::numeric_limits<Int>::max()) {
    long long value = 0;
    const char* end = token.text.data() + token.text.size();
    const auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
    if (token.quoted || ec != std::errc() || ptr != end)
        throw LineError{"'" + token.text + "' is not a whole number"};
    if (value < low || value > high)
        throw LineError{token.text + " is outside " + std::to_string(low) + " to " + std::to_string(high)};
    return static_cast<Int>(value);
}

double number(const Token& token) {
    double value = 0;
    const char* end = token.text.data() + token.text.size();
    const auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
    if (token.quoted || ec != std::errc() || ptr != end)
        throw LineError{"'" + token.text + "' is not a number"};
    return value;
}

// The length is checked after the escapes are decoded, so \x41 counts as one byte. A NUL is
// refused because it would cut the text short wherever it is read as a C string.
std::string text(const Token& token, std::size_t maxBytes, const char* what) {
    if (!token.quoted)
        throw LineError{std::string(what) + " must be in double quotes"};
    if (token.text.size() > maxBytes)
        throw LineError{std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes"};
    if (token.text.find('\0') != std::string::npos)
        throw LineError{std::string(what) + " holds a NUL byte"};
    return token.text;
}

// Takes the lines in file order, then gives up the result once through take(). A line that throws
// may already have changed the config, so the parser must be dropped after an error.
class Parser {
public:
    void line(const std::vector<Token>& tokens) {
        if (tokens.empty())
            return;
        if (tokens[0].quoted)
            throw LineError{"a line starts with a keyword"};
        const std::string& key = tokens[0].text;
        // Counts the values without the keyword. It is set before any branch, since expect() and
        // the handlers read it from here.
        args_ = tokens.size() - 1;
        if (key == "reported-count") {
            expect(1, 1);
            config_.reportedDeviceCount = integer<std::int16_t>(tokens[1], 0);
        } else if (key == "time-step") {
            expect(1, 1);
            config_.secondsPerReading = number(tokens[1]);
            if (*config_.secondsPerReading < 0)
                throw LineError{"time-step must not be negative"};
        } else if (key == "device") {
            expect(2, 2);
            SimulatedDevice device;
            device.number = integer<std::int32_t>(tokens[1]);
            if (!numbers_.insert(device.number).second)
                throw LineError{"device " + tokens[1].text + " is listed twice"};
            device.name = text(tokens[2], DeviceNameSize, "device name");
            config_.devices.push_back(std::move(device));
        } else if (key == "stream-buffer") {
            expect(1, 1);
            // The upper bound is 2^32, or 4294967296, shifted in 64 bits because it would not fit
            // in 32.
            config_.streamBufferSamples = integer<std::int64_t>(tokens[1], 1, std::int64_t{1} << 32);
        } else if (key == "stream-overrun") {
            overrun(tokens);
        } else if (key == "fail") {
            failure(tokens);
        } else if (key == "message") {
            expect(2, 2);
            config_.messages[integer<std::int32_t>(tokens[1])] =
                text(tokens[2], ErrorMessageSize - 1, "message");
        } else {
            deviceSetting(key, tokens);
        }
    }

    SimConfig take() { return std::move(config_); }

private:
    void expect(std::size_t least, std::size_t most) const {
        if (args_ < least || args_ > most)
            throw LineError{"wrong number of values"};
    }

    // The reference lasts only until the next device line, which may move the devices in memory.
    SimulatedDevice& device(const std::string& key) {
        if (config_.devices.empty())
            throw LineError{"'" + key + "' before the first device line"};
        return config_.devices.back();
    }

    void failure(const std::vector<Token>& tokens) {
        expect(3, 4);
        const std::string& operation = tokens[1].text;
        if (std::ranges::find(InjectableOperations, operation) == std::end(InjectableOperations))
            throw LineError{"'" + operation + "' cannot be made to fail"};
        // A copy, as the plus sign is cut off before the number is read: "3+" becomes 3 with
        // andLater set. A lone "+" leaves nothing and is refused by integer().
        Token call = tokens[2];
        const bool andLater = !call.text.empty() && call.text.back() == '+';
        if (andLater)
            call.text.pop_back();
        const auto code = integer<std::int32_t>(tokens[3]);
        config_.failures.push_back({operation, integer<int>(call, 1), andLater, code});
        // The optional fourth value does the work of a message line for the same code, replacing
        // any text set for it earlier.
        if (args_ == 4)
            config_.messages[code] = text(tokens[4], ErrorMessageSize - 1, "message");
    }

    void overrun(const std::vector<Token>& tokens) {
        expect(2, 2);
        const ForcedOverrun forced{integer<std::int64_t>(tokens[1], 0), integer<std::int64_t>(tokens[2], 1)};
        auto& list = config_.forcedOverruns;
        // Comparing with the last entry is enough, as the list is already in order. After a gap of
        // 20 scans from 100, the next may start at 120 but not at 119.
        if (!list.empty() && forced.firstLost < list.back().firstLost + list.back().lost)
            throw LineError{"stream-overrun lines must follow each other along the run without overlapping"};
        list.push_back(forced);
    }

    // Receives every keyword that line() does not know, so an unknown one is reported here.
    void deviceSetting(const std::string& key, const std::vector<Token>& tokens) {
        if (key == "sub-devices") {
            expect(1, 1);
            device(key).subDeviceCount = integer<std::int16_t>(tokens[1], 0);
        } else if (key == "module") {
            expect(1, 1);
            device(key).moduleNames.push_back(text(tokens[1], DeviceNameSize, "module name"));
        } else if (key == "channels") {
            expect(2, 2);
            device(key).channelCountA = integer<std::int16_t>(tokens[1]);
            device(key).channelCountB = integer<std::int16_t>(tokens[2]);
        } else if (key == "gain") {
            gain(tokens);
        } else if (key == "gain-count") {
            expect(1, 1);
            device(key).reportedGainCount = integer<std::int16_t>(tokens[1]);
        } else if (key == "resolution") {
            expect(1, 1);
            device(key).resolutionBits = integer<int>(tokens[1], 0, 24);
        } else if (key == "signal") {
            signal(tokens);
        } else {
            throw LineError{"unknown keyword '" + key + "'"};
        }
    }

    void gain(const std::vector<Token>& tokens) {
        // A range needs both ends, so three values are refused; expect(2, 4) would let them
        // through.
        if (args_ != 2 && args_ != 4)
            throw LineError{"gain takes: code \"label\" [low high]"};
        SimulatedDevice& board = device("gain");
        if (board.gains.size() == GainListSize)
            throw LineError{"more than 16 gains; use gain-count to report more"};
        GainSetting gain{integer<std::int16_t>(tokens[1]), text(tokens[2], GainLabelSize, "gain label"), {}};
        if (args_ == 4) {
            gain.range = VoltageRange{number(tokens[3]), number(tokens[4])};
            // The negated comparison refuses equal ends and also a NaN, which compares false with
            // everything.
            if (!(gain.range->low < gain.range->high))
                throw LineError{"the range's low end must lie below its high end"};
        }
        board.gains.push_back(std::move(gain));
    }

    void signal(const std::vector<Token>& tokens) {
        if (args_ < 2)
            throw LineError{"signal takes: channel|* waveform parameters..."};
        SimulatedDevice& board = device("signal");
        std::vector<double> parameters;
        // Tokens 0 to 2 are the keyword, the channel and the waveform, so parameters start at 3
        // and there may be none.
        for (std::size_t i = 3; i < tokens.size(); ++i)
            parameters.push_back(number(tokens[i]));
        std::string error;
        const auto waveform = makeWaveform(tokens[2].text, parameters, error);
        if (!waveform)
            throw LineError{error};
        // Only a bare asterisk stands for the other channels; a quoted one goes on to integer()
        // and is refused. A second line for the same channel replaces the first.
        if (tokens[1].text == "*" && !tokens[1].quoted)
            board.otherChannelsSignal = *waveform;
        else
            board.channelSignals[integer<int>(tokens[1], 0, std::numeric_limits<std::int16_t>::max())] =
                *waveform;
    }

    SimConfig config_;
    std::set<std::int32_t> numbers_;
    std::size_t args_ = 0;
};

} // namespace

std::variant<SimConfig, ParseError> parseConfig(std::istream& input) {
    Parser parser;
    std::string line;
    // Counts blank and comment lines too, so the number matches an editor's. It starts at 1, which
    // leaves 0 for a file that cannot be read.
    for (int number = 1; std::getline(input, line); ++number) {
        try {
            parser.line(tokenize(line));
        } catch (const LineError& error) {
            // Stops at the first bad line and returns nothing of what was read before it.
            return ParseError{number, error.reason};
        }
    }
    return parser.take();
}

std::variant<SimConfig, ParseError> readConfigFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ParseError{0, "cannot be read"};
    return parseConfig(file);
}

} // namespace adsapi_sim
