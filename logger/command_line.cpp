/*
 * Reads the program's arguments into LogOptions and holds the help and version texts.
 * parseCommandLine takes the options one at a time; apply sends each to a switch, to a setting of
 * the run or to a setting of the file, and small parsers turn its text into a value or throw a
 * LogError that quotes it. Rules that join several options wait until all are read, because they
 * may come in any order. Nothing here knows the board, so whether it has a channel or range is
 * settled later, in planAcquisition.
 */
#include "command_line.h"

#include "log_error.h"
#include "log_format/decimal_number.h"
#include "log_format/log_column_title.h"
#include "log_format/log_vocabulary.h"
#include "platform/command_options.h"
#include "platform/file_names.h"
#include "version.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kestrova::logger {
// Returns a pointer into scales, or null for a channel that is written in volts. Adding to scales
// can move its elements, so the pointer should not be kept across a push_back.
const Scaling* LogOptions::scalingOf(int channel) const {
    for (const Scaling& scaling : scales)
        if (scaling.channel == channel)
            return &scaling;
    return nullptr;
}

// An empty result means that the channel has no name. addName relies on this to notice a second
// name for the same channel.
QString LogOptions::nameOf(int channel) const {
    for (const ChannelName& named : names)
        if (named.channel == channel)
            return named.name;
    return {};
}

// An explicit --format wins over the file name. Without it the ending decides in any letter case,
// so "RUN.WAV" gives WAV, while other names and "-" give CSV.
LogForm LogOptions::logForm() const {
    if (form)
        return *form;
    return output.toLower().endsWith(".wav") ? LogForm::Wav : LogForm::Csv;
}

namespace {

// A decimal number with "." or "," as its point.
std::optional<double> number(const QString& text) {
    return log_format::decimalNumber(text.trimmed().toStdString());
}

// What a name or a unit (`what`) must be.
QString titleTextRule(const QString& what) {
    return QStringLiteral(
               "%1 - от 1 до %2 знаков без пробелов по краям, без ;, «, », [, ], управляющих знаков, "
               "знаков направления и разрывов строк")
        .arg(what)
        .arg(log_format::MaxTitleTextLength);
}

// A unit that may follow a number, and the factor that turns the number into the base unit: single
// counts or seconds.
struct Suffix {
    const char* text;
    double factor;
};

// Counts and rates: "1k" for a thousand, "2M" for two million, as SI writes them.
constexpr Suffix CountSuffixes[] = {{"k", 1e3}, {"M", 1e6}};
// Seconds, or a number of milliseconds, seconds, minutes or hours.
constexpr Suffix TimeSuffixes[] = {{"ms", 1e-3}, {"s", 1}, {"min", 60}, {"h", 3600}};

// A non-negative number, written out (no exponent), with one of these suffixes or none.
template <std::size_t N> std::optional<double> withSuffix(const QString& text, const Suffix (&suffixes)[N]) {
    // The pattern has no place for a sign or an exponent, so "-5" and "1e5" do not match. That is
    // what lets the callers leave out a check for negative values.
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9.,]+)\\s*([a-zA-Z]*)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    const std::optional<double> value = match.hasMatch() ? number(match.captured(1)) : std::nullopt;
    if (!value)
        return std::nullopt;
    const QString written = match.captured(2);
    if (written.isEmpty())
        return value;
    // The comparison is exact in letter case, so "2M" is two million but "2m" is refused. As an
    // example, "1.5min" is split into 1.5 and "min" and gives 1.5 × 60 = 90.
    for (const Suffix& suffix : suffixes)
        if (written == QLatin1StringView(suffix.text))
            return *value * suffix.factor;
    return std::nullopt;
}

// "0,2,4-7": channels in the order given; a channel twice is refused.
std::vector<int> channelList(const QString& text) {
    // At most five digits keep a channel number inside an int and bound the loop below, which adds
    // the channels of an interval one by one.
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,5})\\s*(?:-\\s*(\\d{1,5})\\s*)?$"));
    std::vector<int> channels;
    // An empty part, as in "0,,2" or in an empty text, does not match the pattern and is refused.
    // A list that is returned therefore holds at least one channel, which the division in
    // checkLength needs.
    for (const QString& part : text.split(u',')) {
        const auto match = item.match(part);
        if (!match.hasMatch())
            throw LogError::wrong(QStringLiteral("список каналов «%1» не понят: нужно, например, 0,2,4-7")
                                      .arg(file_names::visible(text)));
        const int first = match.captured(1).toInt();
        // A part without a dash is an interval of one: "4-7" gives 4, 5, 6, 7 and "2" gives only
        // 2.
        const int last = match.hasCaptured(2) ? match.captured(2).toInt() : first;
        if (last < first)
            throw LogError::wrong(QStringLiteral("в списке каналов «%1» диапазон %2 идёт назад")
                                      .arg(file_names::visible(text), part.trimmed()));
        for (int channel = first; channel <= last; ++channel) {
            // Intervals are checked channel by channel, so an overlap such as "0-3,2" is caught as
            // well as a plain repeat. Later code finds a channel's place by its first occurrence,
            // which needs unique entries.
            if (std::find(channels.begin(), channels.end(), channel) != channels.end())
                throw LogError::wrong(QStringLiteral("канал %1 указан в списке дважды").arg(channel));
            channels.push_back(channel);
        }
    }
    return channels;
}

} // namespace

// Reduces a range label to a form used only for comparing, so that spelling differences vanish:
// "+-2,5 V" and "±2.5v" both become "±2.5v". Both the board's label and the user's text have to go
// through it.
QString rangeKey(const QString& label) {
    QString key;
    // Spaces are dropped first, so that a sign typed as "+ / -" is already joined when the
    // replacements below look for it.
    for (const QChar c : label)
        if (!c.isSpace())
            key += c.toLower();
    key.replace(QStringLiteral("+/-"), QStringLiteral("±"));
    key.replace(QStringLiteral("+-"), QStringLiteral("±"));
    key.replace(u',', u'.');
    return key;
}

namespace {

// Limit of 2^27 = 134,217,728 values, counted as scans times channels. With 8 channels that allows
// 16,777,216 scans before the crossing. checkLength divides this limit by the channel count and
// does not multiply the user's number, which could overflow.
constexpr std::int64_t MaxPreTriggerValues = std::int64_t{1} << 27;

// One entry per option, used to lead from the table below to the code that handles it. A new
// option needs an entry here, a row in Options and a case in setSwitch, takeRunValue or
// takeFileValue; without the case it is accepted and has no effect.
enum class Key {
    List,
    Board,
    Channels,
    Range,
    Rate,
    Scans,
    Duration,
    Delay,
    StartWhen,
    StopWhen,
    PreTrigger,
    Scale,
    Name,
    KeepVolts,
    Output,
    Format,
    DecimalPoint,
    AnalogReference,
    Quiet,
    Help,
    Version
};

using OptionName = command_options::Option<Key>;

// Each row gives the key, the short letter or 0 where there is none, the long name, and whether a
// value follows. The last field also decides in apply() which handler gets the option, so it must
// agree with where its case stands.
constexpr OptionName Options[] = {
    {Key::List, 0, "list", false},
    {Key::Board, 'd', "board", true},
    {Key::Channels, 'c', "channels", true},
    {Key::Range, 'r', "range", true},
    {Key::Rate, 'f', "rate", true},
    {Key::Scans, 'n', "scans", true},
    {Key::Duration, 't', "duration", true},
    {Key::Delay, 0, "delay", true},
    {Key::StartWhen, 0, "start-when", true},
    {Key::StopWhen, 0, "stop-when", true},
    {Key::PreTrigger, 0, "pre-trigger", true},
    {Key::Scale, 0, "scale", true},
    {Key::Name, 0, "name", true},
    {Key::KeepVolts, 0, "keep-volts", false},
    {Key::Output, 'o', "output", true},
    {Key::Format, 0, "format", true},
    {Key::DecimalPoint, 0, "decimal-point", false},
    {Key::AnalogReference, 0, "aref", true},
    {Key::Quiet, 'q', "quiet", false},
    {Key::Help, 'h', "help", false},
    {Key::Version, 'v', "version", false},
};

QString shown(const OptionName& option) {
    return command_options::shown(option.longName);
}

// A count, "5000" or "5k": digits alone are taken exactly, a count with a suffix must come out whole.
std::int64_t wholeNumber(const OptionName& option, const QString& text, std::int64_t least) {
    bool ok = false;
    qlonglong value = text.trimmed().toLongLong(&ok);
    // Plain digits are tried as an integer first, because a double cannot hold each whole number
    // above 2^53. Other forms go through withSuffix: "1.5k" becomes 1500 and is taken, while
    // "1.2345k" gives 1234.5 and is refused.
    if (!ok) {
        const std::optional<double> counted = withSuffix(text, CountSuffixes);
        // Below 2^63, so the count fits.
        ok = counted && *counted == std::floor(*counted) && *counted < 9.2e18;
        value = ok ? static_cast<qlonglong>(*counted) : 0;
    }
    // Negative numbers pass the integer conversion above, so it is this comparison that turns them
    // away, as it does 0 where least is 1.
    if (!ok || value < least)
        throw LogError::wrong(QStringLiteral("%1: «%2» не целое число от %3 (можно 5k, 2M)")
                                  .arg(shown(option), file_names::visible(text))
                                  .arg(least));
    return value;
}

// The result is in seconds whatever the unit: "500ms" gives 0.5 and a bare "10" gives 10. Zero is
// accepted for --delay, where it means no wait, but not for --duration.
double seconds(const OptionName& option, const QString& text, bool zeroAllowed) {
    const std::optional<double> value = withSuffix(text, TimeSuffixes);
    if (!value || (!zeroAllowed && *value == 0))
        throw LogError::wrong(
            QStringLiteral("%1: «%2» не длительность: нужно, например, 10, 500ms, 2.5s, 5min или 1h")
                .arg(shown(option), file_names::visible(text)));
    return *value;
}

// Accepts any whole number from 0 that fits an int. That the channel is among those logged is
// checked in checkTogether, and that the board has it in planAcquisition.
int channelNumber(const OptionName& option, const QString& text) {
    bool ok = false;
    const int channel = text.trimmed().toInt(&ok);
    if (!ok || channel < 0)
        throw LogError::wrong(
            QStringLiteral("%1: «%2» не номер канала").arg(shown(option), file_names::visible(text)));
    return channel;
}

// Reads channel, direction and level, as in "0:falling:-1". The level may be negative and is kept
// as written; it is in volts, or in the units of --scale if the channel has a scale, because the
// plan tests it on the channel's first column.
Crossing crossing(const OptionName& option, const QString& text) {
    const QStringList parts = text.split(u':');
    const auto wrong = [&] {
        return LogError::wrong(
            QStringLiteral("%1: «%2» не понято: нужно КАНАЛ:rising:УРОВЕНЬ или КАНАЛ:falling:УРОВЕНЬ")
                .arg(shown(option), file_names::visible(text)));
    };
    // Exactly three parts are needed, so a further colon is an error here, unlike in a unit or a
    // name, where colons belong to the text.
    if (parts.size() != 3)
        throw wrong();
    Crossing result;
    result.channel = channelNumber(option, parts[0]);
    const QString direction = parts[1].trimmed().toLower();
    if (direction == u"rising")
        result.direction = Crossing::Direction::Rising;
    else if (direction == u"falling")
        result.direction = Crossing::Direction::Falling;
    else
        throw wrong();
    const std::optional<double> level = number(parts[2]);
    if (!level)
        throw wrong();
    result.level = *level;
    return result;
}

Scaling scaling(const OptionName& option, const QString& text) {
    const QStringList parts = text.split(u':');
    const auto wrong = [&](const QString& why) {
        return LogError::wrong(
            QStringLiteral("%1: «%2» не понято: %3").arg(shown(option), file_names::visible(text), why));
    };
    // At least four parts and not exactly four, because the unit may itself contain colons.
    if (parts.size() < 4)
        throw wrong(QStringLiteral("нужно КАНАЛ:МНОЖИТЕЛЬ:СДВИГ:ЕДИНИЦА"));
    Scaling result;
    result.channel = channelNumber(option, parts[0]);
    const std::optional<double> gain = number(parts[1]);
    const std::optional<double> offset = number(parts[2]);
    if (!gain || !offset)
        throw wrong(QStringLiteral("множитель и сдвиг - числа"));
    // Any volts a float holds, scaled, must stay a number: the file never says "inf".
    if (!std::isfinite(std::abs(*gain) * static_cast<double>(std::numeric_limits<float>::max()) +
                       std::abs(*offset)))
        throw wrong(QStringLiteral("с таким множителем и сдвигом значения не поместятся в число"));
    result.gain = *gain;
    result.offset = *offset;
    // Joins everything after the third colon again, so "2:50:0:a:b" gives the unit "a:b".
    result.unit = parts.mid(3).join(u':').trimmed();
    // The unit goes into the header's column names, as a name does.
    if (!log_format::isTitleText(result.unit))
        throw wrong(titleTextRule(QStringLiteral("единица")));
    return result;
}

// "C:NAME": the name runs to the end, colons and all.
ChannelName channelName(const OptionName& option, const QString& text) {
    // Only the first colon separates: "2:Печь" gives channel 2 and the name "Печь", and later
    // colons stay in the name.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        throw LogError::wrong(QStringLiteral("%1: «%2» не понято: нужно КАНАЛ:ИМЯ, например 2:Печь")
                                  .arg(shown(option), file_names::visible(text)));
    ChannelName result{channelNumber(option, text.left(colon)), text.mid(colon + 1).trimmed()};
    // The name goes into the header's column names: it may not break a field, a line or the name's marks.
    if (!log_format::isTitleText(result.name))
        throw LogError::wrong(
            QStringLiteral("%1: «%2»: %3")
                .arg(shown(option), file_names::visible(text), titleTextRule(QStringLiteral("имя"))));
    return result;
}

// "±10V" for every channel, or "0:±10V,1:0-5V" per channel. A label may hold a comma
// ("±2,5 V"), so the per-channel form is split only before "C:".
std::vector<RangeChoice> rangeChoices(const OptionName& option, const QString& text) {
    static const QRegularExpression perChannel(QStringLiteral("^\\s*\\d+\\s*:"));
    // The start of the text decides between the forms. Digits followed by a colon mean one range
    // per channel; anything else is a single choice for all channels. A bare "0" has no colon, so
    // it is the general form, and findRange later reads it as the first place in the board's list.
    if (!perChannel.match(text).hasMatch()) {
        if (text.trimmed().isEmpty())
            throw LogError::wrong(QStringLiteral("%1: пустой диапазон").arg(shown(option)));
        return {RangeChoice{std::nullopt, text.trimmed()}};
    }
    // Splits at a comma only when digits and a colon follow. In "0:±2,5 V,1:0-5V" the comma inside
    // 2,5 is followed by "5 V" and stays, while the next one is followed by "1:" and splits,
    // giving "0:±2,5 V" and "1:0-5V".
    static const QRegularExpression splitter(QStringLiteral(",(?=\\s*\\d+\\s*:)"));
    std::vector<RangeChoice> choices;
    for (const QString& part : text.split(splitter)) {
        const qsizetype colon = part.indexOf(u':');
        const QString range = part.mid(colon + 1).trimmed();
        if (colon < 0 || range.isEmpty())
            throw LogError::wrong(QStringLiteral("%1: «%2» не понято: нужно, например, 0:±10V,1:0-5V")
                                      .arg(shown(option), file_names::visible(text)));
        const int channel = channelNumber(option, part.left(colon));
        // rangeOf would silently take the last of two ranges for one channel, so a repeat is
        // refused here.
        for (const RangeChoice& earlier : choices)
            if (earlier.channel == channel)
                throw LogError::wrong(
                    QStringLiteral("%1: диапазон канала %2 указан дважды").arg(shown(option)).arg(channel));
        choices.push_back({channel, range});
    }
    return choices;
}

// Scans per second, with a decimal point or a suffix: "12.5", "1e5", "12.5k".
double scanRate(const QString& text) {
    // The plain number goes first because withSuffix does not know exponents: "1e5" is read by
    // number(), and "12.5k" falls through to the suffixes and gives 12500.
    const std::optional<double> rate = number(text) ? number(text) : withSuffix(text, CountSuffixes);
    // number() can return a negative value, so the sign has to be checked here and not only zero.
    if (!rate || *rate <= 0)
        throw LogError::wrong(
            QStringLiteral("--rate: «%1» не частота: нужно число сканов в секунду больше 0, "
                           "например 500, 12.5k или 1M")
                .arg(file_names::visible(text)));
    return *rate;
}

// The four references of the comedi driver library, as its environment variable names them.
QString analogReference(const QString& text) {
    // The lower-case form is both compared and returned, so later code meets just these four
    // spellings, however the user typed them.
    QString reference = text.trimmed().toLower();
    if (reference != u"ground" && reference != u"common" && reference != u"differential" &&
        reference != u"other")
        throw LogError::wrong(
            QStringLiteral("--aref: «%1» не подключение: нужно ground, common, differential или other")
                .arg(file_names::visible(text)));
    return reference;
}

// The options that take no value: a mode, or a switch for the run.
void setSwitch(LogOptions& options, Key key) {
    // The modes share one field, so the later of two wins. Help and version also end the parsing
    // at once in parseCommandLine, while --list lets the remaining arguments be read and checked.
    switch (key) {
    case Key::List:
        options.mode = LogOptions::Mode::List;
        break;
    case Key::Help:
        options.mode = LogOptions::Mode::Help;
        break;
    case Key::Version:
        options.mode = LogOptions::Mode::Version;
        break;
    case Key::KeepVolts:
        options.keepVolts = true;
        break;
    case Key::DecimalPoint:
        options.decimalPoint = true;
        break;
    case Key::Quiet:
        options.quiet = true;
        break;
    default: // an option with a value
        break;
    }
}

QString boardName(const QString& value) {
    // chooseBoard treats an empty name as a request for the first board that can measure. Refusing
    // an empty value here keeps a blank argument from quietly selecting some board.
    if (value.trimmed().isEmpty())
        throw LogError::wrong(QStringLiteral("--board: пустое имя платы"));
    return value.trimmed();
}

// Takes the value of an option that says what the run reads, how fast, for how long and when;
// false for any other option.
bool takeRunValue(LogOptions& options, const OptionName& option, const QString& value) {
    // Each of these options replaces an earlier value, so when one is repeated the last counts,
    // and a second --range drops the whole first list. --scale and --name differ: they add up from
    // one use to the next.
    switch (option.key) {
    case Key::Board:
        options.board = boardName(value);
        break;
    case Key::Channels:
        options.channels = channelList(value);
        break;
    case Key::Range:
        options.ranges = rangeChoices(option, value);
        break;
    case Key::AnalogReference:
        options.analogReference = analogReference(value);
        break;
    case Key::Rate:
        options.rate = scanRate(value);
        break;
    case Key::Scans:
        // A run of no scans is refused, while --pre-trigger below accepts 0, which asks for
        // nothing before the crossing.
        options.scans = wholeNumber(option, value, 1);
        break;
    case Key::Duration:
        options.duration = seconds(option, value, false);
        break;
    case Key::Delay:
        options.delay = seconds(option, value, true);
        break;
    case Key::StartWhen:
        options.startWhen = crossing(option, value);
        break;
    case Key::StopWhen:
        options.stopWhen = crossing(option, value);
        break;
    case Key::PreTrigger:
        options.preTrigger = wholeNumber(option, value, 0);
        break;
    // Tells apply() that the option was not handled here, so that it passes it on to
    // takeFileValue.
    default:
        return false;
    }
    return true;
}

void addScaling(LogOptions& options, const OptionName& option, const QString& value) {
    const Scaling added = scaling(option, value);
    // scalingOf returns the first match, so a second scale for the channel would be stored and
    // never used. It is refused instead.
    if (options.scalingOf(added.channel))
        throw LogError::wrong(QStringLiteral("--scale: канал %1 указан дважды").arg(added.channel));
    options.scales.push_back(added);
}

void addName(LogOptions& options, const OptionName& option, const QString& value) {
    const ChannelName added = channelName(option, value);
    // Works because channelName has already refused names that break the title rule of 1 to N
    // characters, so a stored name is not empty and an empty answer means the channel is still
    // free.
    if (!options.nameOf(added.channel).isEmpty())
        throw LogError::wrong(QStringLiteral("--name: канал %1 указан дважды").arg(added.channel));
    options.names.push_back(added);
}

LogForm logFormNamed(const QString& value) {
    if (value.trimmed().toLower() == u"csv")
        return LogForm::Csv;
    if (value.trimmed().toLower() == u"wav")
        return LogForm::Wav;
    throw LogError::wrong(
        QStringLiteral("--format: «%1» не формат: нужно csv или wav").arg(file_names::visible(value)));
}

// Takes the value of an option that says what the file holds and where it goes.
void takeFileValue(LogOptions& options, const OptionName& option, const QString& value) {
    switch (option.key) {
    case Key::Scale:
        addScaling(options, option, value);
        break;
    case Key::Name:
        addName(options, option, value);
        break;
    case Key::Output:
        if (value.isEmpty())
            throw LogError::wrong(QStringLiteral("--output: пустое имя файла"));
        break; // taken as bytes by the caller
    case Key::Format:
        options.form = logFormNamed(value);
        break;
    default: // an option of the run
        break;
    }
}

// Takes one option; throws when its value is wrong.
void apply(LogOptions& options, const OptionName& option, const QString& value) {
    // A switch has no value to parse. An option with a value is offered to the run settings first,
    // and only what they decline goes to the file settings.
    if (!option.takesValue)
        setSwitch(options, option.key);
    else if (!takeRunValue(options, option, value))
        takeFileValue(options, option, value);
}

bool listed(const LogOptions& options, int channel) {
    return std::find(options.channels.begin(), options.channels.end(), channel) != options.channels.end();
}

// A channel that an option names must be one of those logged.
void requireListed(const LogOptions& options, int channel, const char* option) {
    // Catches, for example, "-c 0,1 --scale 2:50:0:°C", where the scale would otherwise apply to
    // no column. The option's name is passed in so that the message points to the right argument.
    if (!listed(options, channel))
        throw LogError::wrong(QStringLiteral("%1: канала %2 нет в списке каналов (--channels)")
                                  .arg(QLatin1StringView(option))
                                  .arg(channel));
}

// How long the run is, and the scans it holds before a crossing.
void checkLength(const LogOptions& options) {
    // Works on the final values, so it must not run before the last argument is read:
    // --pre-trigger may well stand before the --start-when that it depends on.
    if (options.scans && options.duration)
        throw LogError::wrong(
            QStringLiteral("--scans и --duration вместе не задаются: длину задаёт одно из них"));
    if (options.preTrigger > 0 && !options.startWhen)
        throw LogError::wrong(QStringLiteral("--pre-trigger действует только вместе с --start-when"));
    // The scans before the crossing are held in memory until it comes.
    if (options.preTrigger > MaxPreTriggerValues / static_cast<std::int64_t>(options.channels.size()))
        throw LogError::wrong(
            QStringLiteral("--pre-trigger: не больше %1 значений (сканов × каналов) до пересечения")
                .arg(MaxPreTriggerValues));
}

// The channels of the crossings, the scales and the names.
void checkChannelsNamed(const LogOptions& options) {
    // The crossings are optional, while scales and names may be empty lists, for which the loops
    // do nothing.
    if (options.startWhen)
        requireListed(options, options.startWhen->channel, "--start-when");
    if (options.stopWhen)
        requireListed(options, options.stopWhen->channel, "--stop-when");
    for (const Scaling& scaling : options.scales)
        requireListed(options, scaling.channel, "--scale");
    for (const ChannelName& named : options.names)
        requireListed(options, named.channel, "--name");
}

// What only the options together can tell; the first fault found is the one told.
void checkTogether(const LogOptions& options) {
    // Each check throws on its first fault, so the order of the calls decides which of several
    // faults the user is told.
    checkLength(options);
    checkChannelsNamed(options);
    // A WAV file's header is written again as the data grows: it needs a file to seek in.
    if (options.logForm() == LogForm::Wav && options.output == "-")
        throw LogError::wrong(
            QStringLiteral("--format wav: файл WAV не пишется в стандартный вывод, задайте -o ФАЙЛ"));
    // A choice without a channel applies to all of them and has nothing to look up.
    for (const RangeChoice& choice : options.ranges)
        if (choice.channel)
            requireListed(options, *choice.channel, "--range");
    // Volts columns are added only beside scaled ones, so without any scale the switch would
    // change nothing in the file.
    if (options.keepVolts && options.scales.empty())
        throw LogError::wrong(QStringLiteral("--keep-volts действует только вместе с --scale"));
}

} // namespace

LogOptions parseCommandLine(int argc, const char* const* argv) {
    LogOptions options;
    command_options::ArgumentReader<Key> reader(argc, argv, Options);
    while (const auto argument = reader.next()) {
        if (!argument->option)
            throw LogError::wrong(QStringLiteral("лишний аргумент «%1»: файл задаётся ключом -o")
                                      .arg(file_names::visible(file_names::decode(argument->value))));
        // Values are decoded from the local encoding for parsing. The output name is then stored
        // from the raw argument, so the bytes of a file name do not pass through a conversion that
        // could change them.
        apply(options, *argument->option, QString::fromLocal8Bit(argument->value));
        if (argument->option->key == Key::Output)
            options.output = argument->value;
        // Returns before the joint checks and before the rest of the arguments are read, so help
        // is shown even next to options that do not fit together. A wrong value that stands
        // earlier on the line has already thrown.
        if (options.mode == LogOptions::Mode::Help || options.mode == LogOptions::Mode::Version)
            return options;
    }
    // The reader's own complaint is examined once the loop has ended and comes before the joint
    // checks, which would otherwise judge a set of options that was not read to its end.
    if (!reader.wrong().isEmpty())
        throw LogError::wrong(reader.wrong());
    checkTogether(options);
    return options;
}

QString versionText() {
    return QStringLiteral("kestrova-log %1\n").arg(QLatin1StringView(ProgramVersion));
}

// The text is written by hand and is not built from the Options table, so a change to an option, a
// suffix or a default has to be repeated here. The same holds for the 40 characters allowed in a
// name or unit, which titleTextRule takes from a constant.
QString helpText() {
    return QStringLiteral(
        "Запуск: kestrova-log [ключи]\n"
        "Записывает каналы платы с частотой, которую задают часы платы, в файл CSV: строку на\n"
        "скан, время в секундах от первого записанного скана и по значению на канал (или в\n"
        "компактный файл WAV, см. --format). Файл создаётся новым и никогда не\n"
        "перезаписывается.\n"
        "\n"
        "Плата и каналы:\n"
        "  --list\n"
        "      показать все платы с их каналами и диапазонами (и берёт ли драйвер каналы\n"
        "      подряд по таймеру платы) и выйти\n"
        "        kestrova-log --list\n"
        "  -d, --board ПЛАТА\n"
        "      плата по номеру или по части названия; по умолчанию первая, которая может\n"
        "      измерять\n"
        "        kestrova-log -d 1713\n"
        "  -c, --channels СПИСОК\n"
        "      каналы через запятую, промежутки через дефис; по умолчанию 0\n"
        "        kestrova-log -c 0,2,4-7\n"
        "  -r, --range ДИАПАЗОН\n"
        "      диапазон по названию (±10V, +-10V, 0-5V; пробелы и регистр не важны) или по\n"
        "      месту в списке (с 0), для всех каналов или по каналам; по умолчанию самый\n"
        "      широкий двуполярный в вольтах (у PCI-1713 ±10 V, хотя первый в её списке\n"
        "      ±5 V), а у платы без такого первый\n"
        "        kestrova-log -c 0,1 -r 0:±10V,1:0-5V\n"
        "  --aref ground, --aref common, --aref differential, --aref other\n"
        "      как подключены входы: минус сигнала на аналоговой земле (ground, так и по\n"
        "      умолчанию), на общем проводе или дифференциальные пары; для библиотеки\n"
        "      драйвера comedi, вместо её переменной окружения ADSAPI_COMEDI_AREF\n"
        "        kestrova-log -c 0,2 --aref differential\n"
        "\n"
        "Частота и длина:\n"
        "  -f, --rate F\n"
        "      сканов в секунду, можно дробное, с k - тысячи, с M - миллионы; по умолчанию\n"
        "      10. Если плата ставит другую частоту, используется она, и об этом сказано.\n"
        "      PCI-1713 делает до 100 000 преобразований в секунду на все каналы; три\n"
        "      канала и больше по её таймеру - только с исправленным драйвером adv_pci1710\n"
        "      (README), иначе до 1000 скан/с\n"
        "        kestrova-log -c 0-7 -f 12.5k\n"
        "  -n, --scans N\n"
        "      записать N сканов (пропущенные при переполнении считаются), можно 5k, 2M\n"
        "  -t, --duration T\n"
        "      записывать T секунд, или T с ms, s, min, h\n"
        "        kestrova-log -t 10min\n"
        "      без -n и -t запись идёт до Ctrl+C, SIGTERM или SIGHUP\n"
        "  --delay T\n"
        "      подождать T перед первым сканом\n"
        "\n"
        "Условия:\n"
        "  --start-when К:rising:V, --start-when К:falling:V\n"
        "      начать, когда канал К пересечёт V вольт (или V в единицах --scale) вверх или\n"
        "      вниз\n"
        "        kestrova-log -c 0,1 --start-when 1:rising:0\n"
        "  --pre-trigger N\n"
        "      записать и N сканов перед пересечением\n"
        "  --stop-when К:rising:V, --stop-when К:falling:V\n"
        "      закончить на таком пересечении; скан пересечения последний\n"
        "        kestrova-log --stop-when 0:falling:-1\n"
        "\n"
        "Значения:\n"
        "  --scale К:МНОЖИТЕЛЬ:СДВИГ:ЕДИНИЦА\n"
        "      писать канал К как МНОЖИТЕЛЬ × вольты + СДВИГ в ЕДИНИЦАХ; можно повторять\n"
        "        kestrova-log -c 2 --scale 2:50:0:°C\n"
        "  --keep-volts\n"
        "      добавить к каждому такому каналу столбец его вольт\n"
        "  --name К:ИМЯ\n"
        "      имя канала К для названий его столбцов и легенды kestrova-plot; можно\n"
        "      повторять\n"
        "        kestrova-log -c 0,2 --name 2:Печь\n"
        "      имя и единица --scale - до 40 знаков, без ;, «, », [, ] и управляющих знаков\n"
        "\n"
        "Файл:\n"
        "  -o, --output ФАЙЛ\n"
        "      файл для записи, - для стандартного вывода; по умолчанию первое свободное\n"
        "      имя Log.csv, Log_1.csv, ... (Log.wav, ... с --format wav) в текущей папке\n"
        "        kestrova-log -n 1000 -o - | head\n"
        "  --format csv, --format wav\n"
        "      CSV (по умолчанию) или компактный WAV: по 4 байта на значение, читается\n"
        "      в Python (soundfile), MATLAB (audioread) и kestrova-plot; WAV и без этого\n"
        "      ключа, если имя файла кончается на .wav. Пропуск дольше секунды сканов\n"
        "      заканчивает файл, запись идёт дальше в run_1.wav, run_2.wav, ...\n"
        "        kestrova-log -c 0-7 -f 12500 -t 1h -o run.wav\n"
        "  --decimal-point\n"
        "      точка в числах, а не десятичный разделитель региональных настроек\n"
        "  -q, --quiet\n"
        "      без строки хода записи\n"
        "  -h, --help      показать эту справку и выйти\n"
        "  -v, --version   показать версию и выйти\n"
        "\n"
        "Коды выхода: 0 готово; 1 сбой (одна строка в stderr); 2 неверная командная строка;\n"
        "3 готово, но часть сканов потеряна при переполнении или не пришла с платы.\n"
        "Строка итога называет каналы, значения которых доходили до края диапазона (это не\n"
        "измерения: сигнал мог быть и дальше), и сколько таких значений.\n"
        "Библиотеку драйвера libadsapi32.so программа ищет в своей папке, затем в системных.\n");
}

} // namespace kestrova::logger
