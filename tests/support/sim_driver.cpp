#include "sim_driver.h"

#include "default_config.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <atomic>

namespace kestrova::testing {
namespace {

constexpr const char* ConfigVariable = "ADSAPI_SIM_CONFIG";
constexpr const char* TraceVariable = "ADSAPI_SIM_TRACE";
constexpr QLatin1StringView ResultField(" result=");

// Every apply names new files, so the stand-in sees a change even when a folder is reused.
int nextFileNumber() {
    // Shared by all SimDriver objects in the process; the first number given out is 1.
    static std::atomic<int> counter{0};
    return ++counter;
}

// A text in the configuration's quoted form; bytes outside printable ASCII as \xHH.
QByteArray quoted(const QByteArray& bytes) {
    QByteArray text = "\"";
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xCF would be negative and print as a long hex
        // number; unsigned, it gives \xcf. A newline is padded to \x0a, so an escape always has
        // two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text += '\\' + QByteArray(1, c);
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    return text + '"';
}

// 17 significant digits bring a double back exactly when it is parsed: 0.1 is written as
// 0.10000000000000001.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', 17);
}

QByteArray deviceLines(const SimDevice& device) {
    QByteArray text = "device " + QByteArray::number(device.number) + ' ' + quoted(device.name) + '\n';
    text += "  sub-devices " + QByteArray::number(device.subDeviceCount) + '\n';
    for (const QByteArray& module : device.moduleNames)
        text += "  module " + quoted(module) + '\n';
    text += "  channels " + QByteArray::number(device.channelCountA) + ' ' +
            QByteArray::number(device.channelCountB) + '\n';
    for (const SimGain& gain : device.gains) {
        text += "  gain " + QByteArray::number(gain.code) + ' ' + quoted(gain.label);
        if (gain.range)
            text += ' ' + number(gain.range->low) + ' ' + number(gain.range->high);
        text += '\n';
    }
    // Written apart from the gain lines, so a test can have the device report a count that differs
    // from its list.
    if (device.gainCount)
        text += "  gain-count " + QByteArray::number(*device.gainCount) + '\n';
    // A constant voltage replaces the signals: the early return leaves signalsOf unwritten.
    if (device.constantVoltage) {
        text += "  resolution 0\n";
        text += "  signal * constant " + number(*device.constantVoltage) + '\n';
        return text;
    }
    for (const SimSignal& signal : device.signalsOf) {
        // A signal without a channel is written with "*" in the channel's place.
        text += "  signal " + (signal.channel ? QByteArray::number(*signal.channel) : QByteArray("*")) + ' ' +
                signal.waveform.toLatin1();
        for (const double parameter : signal.parameters)
            text += ' ' + number(parameter);
        text += '\n';
    }
    return text;
}

} // namespace

SimDriver::SimDriver() = default;

// Applies at once, so the environment is ready without a call from the test.
SimDriver::SimDriver(BuiltIn) : useBuiltIn_(true) {
    apply();
}

// The environment belongs to the whole process; without this, a later test would inherit these
// paths.
SimDriver::~SimDriver() {
    qunsetenv(ConfigVariable);
    qunsetenv(TraceVariable);
}

// The result is built directly in the caller's object, so no temporary's destructor clears the
// variables that apply() has just set.
SimDriver SimDriver::builtInDefaults() {
    return SimDriver(BuiltIn{});
}

SimDriver& SimDriver::devices(std::vector<SimDevice> devices) {
    devices_ = std::move(devices);
    return *this;
}

// Kept apart from the device list, so the reported number may disagree with the devices described.
SimDriver& SimDriver::reportedDeviceCount(int count) {
    reportedCount_ = count;
    return *this;
}

// Covers one call: operation X, call 3 and code 7 become "fail X 3 7".
SimDriver& SimDriver::failOn(const QString& operation, int call, std::int32_t code) {
    injections_.push_back({operation, call, false, code});
    return *this;
}

// Covers the given call and those after it, marked by a plus sign: "fail X 3+ 7".
SimDriver& SimDriver::failFrom(const QString& operation, int call, std::int32_t code) {
    injections_.push_back({operation, call, true, code});
    return *this;
}

SimDriver& SimDriver::errorMessage(std::int32_t code, const QByteArray& message) {
    messages_.emplace_back(code, message);
    return *this;
}

SimDriver& SimDriver::streamBuffer(std::int64_t samples) {
    streamBuffer_ = samples;
    return *this;
}

SimDriver& SimDriver::forceOverrun(std::int64_t firstLost, std::int64_t lost) {
    overruns_.emplace_back(firstLost, lost);
    return *this;
}

SimDriver& SimDriver::timeStep(double seconds) {
    timeStep_ = seconds;
    return *this;
}

void SimDriver::apply() {
    // One number names both files, so trace-3.log belongs to sim-3.cfg.
    const int fileNumber = nextFileNumber();
    tracePath_ = folder_.filePath(QStringLiteral("trace-%1.log").arg(fileNumber));
    qputenv(TraceVariable, QFile::encodeName(tracePath_));
    if (useBuiltIn_) {
        // Removes a path that an earlier driver may have left, which would otherwise still name a
        // configuration.
        qunsetenv(ConfigVariable);
        return;
    }

    QByteArray text = "# Written by SimDriver for one test.\n";
    // Optional settings get a line only when a test has set them.
    if (reportedCount_)
        text += "reported-count " + QByteArray::number(*reportedCount_) + '\n';
    if (timeStep_)
        text += "time-step " + number(*timeStep_) + '\n';
    if (streamBuffer_)
        text += "stream-buffer " + QByteArray::number(*streamBuffer_) + '\n';
    for (const auto& [firstLost, lost] : overruns_)
        text += "stream-overrun " + QByteArray::number(firstLost) + ' ' + QByteArray::number(lost) + '\n';
    for (const SimDevice& device : devices_)
        text += deviceLines(device);
    for (const Injection& injection : injections_)
        text += "fail " + injection.operation.toLatin1() + ' ' + QByteArray::number(injection.call) +
                (injection.andLater ? "+ " : " ") + QByteArray::number(injection.code) + '\n';
    for (const auto& [code, message] : messages_)
        text += "message " + QByteArray::number(code) + ' ' + quoted(message) + '\n';

    const QString configPath = folder_.filePath(QStringLiteral("sim-%1.cfg").arg(fileNumber));
    QFile file(configPath);
    // A short write counts as a failure too, and qFatal ends the process rather than let a test
    // run on half a configuration.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("SimDriver: cannot write %s", qPrintable(configPath));
    // Closing flushes the buffered text, so the path is published only once the file is complete.
    file.close();
    qputenv(ConfigVariable, QFile::encodeName(configPath));
}

QStringList SimDriver::traceLines() const {
    QFile file(tracePath_);
    // Before the first apply(), or when no trace has been written, the result is an empty list.
    if (tracePath_.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    while (!file.atEnd())
        lines << QString::fromLatin1(file.readLine()).chopped(1);
    return lines;
}

QStringList SimDriver::trace() const {
    QStringList calls;
    for (const QString& line : traceLines())
        calls << line.left(line.lastIndexOf(ResultField));
    return calls;
}

QStringList SimDriver::traceOf(const QString& operation) const {
    QStringList calls;
    for (const QString& call : trace()) {
        // The space keeps longer names out: "Read" matches "Read" and "Read 1" but not "ReadAll
        // 1".
        if (call == operation || call.startsWith(operation + u' '))
            calls << call;
    }
    return calls;
}

SimDevice SimDriver::measurableBoard(std::int32_t number) {
    // The stand-in's built-in card itself, so the two cannot drift apart: its gain codes differ
    // from the list positions and its labels are Windows-1251.
    const adsapi_sim::SimConfig builtIn = adsapi_sim::builtInConfig();
    // Refers into builtIn, which must therefore stay a named local until the copying is done.
    const adsapi_sim::SimulatedDevice& card = builtIn.devices.front();
    SimDevice board;
    board.number = number;
    board.name = QByteArray::fromStdString(card.name);
    board.channelCountA = card.channelCountA;
    board.channelCountB = card.channelCountB;
    for (const adsapi_sim::GainSetting& gain : card.gains) {
        // A gain without a range stays without one, and deviceLines() then writes only its code
        // and label.
        std::optional<SimRange> range;
        if (gain.range)
            range = SimRange{gain.range->low, gain.range->high};
        board.gains.push_back({gain.code, QByteArray::fromStdString(gain.label), range});
    }
    return board;
}

} // namespace kestrova::testing
