#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::logger {

// A level crossing of one channel's value (scaled units when the channel is scaled).
struct Crossing {
    enum class Direction { Rising, Falling };

    int channel = 0;
    Direction direction = Direction::Rising;
    double level = 0;
};

// Channel `channel` is written as gain * volts + offset, in `unit`.
struct Scaling {
    int channel = 0;
    double gain = 1;
    double offset = 0;
    QString unit;
};

// A channel's name, for its columns' names and the plot's legend.
struct ChannelName {
    int channel = 0;
    QString name;
};

// The log's two forms (docs/log-file.md).
enum class LogForm { Csv, Wav };

// A range as the user named it: a label or a place in the board's list, for one channel or,
// without a channel, for every channel not named on its own.
struct RangeChoice {
    std::optional<int> channel;
    QString text;
};

// What a run of kestrova-log asks for, as read from its command line.
struct LogOptions {
    enum class Mode { Run, List, Help, Version };

    Mode mode = Mode::Run;
    QString board; // a number or a part of a name; empty: the first board that can measure
    std::vector<int> channels{0};
    std::vector<RangeChoice> ranges;
    double rate = 10;
    std::optional<std::int64_t> scans;
    std::optional<double> duration; // seconds
    double delay = 0;               // seconds
    std::optional<Crossing> startWhen;
    std::optional<Crossing> stopWhen;
    std::int64_t preTrigger = 0;
    std::vector<Scaling> scales;
    std::vector<ChannelName> names;
    bool keepVolts = false;
    std::optional<LogForm> form; // unset: WAV for an output name ending in .wav, CSV otherwise
    QByteArray output; // as given, a path need not be UTF-8; empty: Log.csv, Log_1.csv, ...; "-": stdout
    bool decimalPoint = false;
    bool quiet = false;
    // How the inputs are wired, for the comedi driver library: "ground", "common",
    // "differential" or "other"; empty: as its environment variable says.
    QString analogReference;

    const Scaling* scalingOf(int channel) const;
    // Empty for a channel without a name.
    QString nameOf(int channel) const;
    LogForm logForm() const;
};

} // namespace kestrova::logger
