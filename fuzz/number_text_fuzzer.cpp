// The lenient reading and the general number format on arbitrary text, under both decimal
// separators, and the parameter fields' normalisation as a whole.
//
// What must hold, where N(s) = generalFormat(readLenient(s)):
// - nothing but an overflow (6) is ever thrown, and every value read is finite;
// - "." separator: N(N(s)) == N(s). The one exception is a value that rounds to 15 digits
//   above the largest double (1.79769313486232E+308): its text reads back as an overflow;
// - "," separator: the lenient reading stops at the comma, so N(s) may lose its fraction once,
//   but N(N(N(s))) == N(N(s)), and N(N(s)) holds no comma;
// - under either separator the locale-aware reading of N(s) gives N(s) back, as the cap and
//   the start of a measurement read the fields' texts that way;
// - the fields' normalisation (N, delete every "-", "0" becomes "1", then the cap at 10 or 9)
//   reaches a text that it leaves alone by its third run, and that text holds no "-".
#include "platform/failure.h"
#include "platform/number_text.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using kestrova::Failure;
using kestrova::RegionalFormat;
namespace numbers = kestrova::numbers;

namespace {

void require(bool condition, const char* what, const QString& text) {
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\ntext: %s\n", what, text.toUtf8().constData());
    std::abort();
}

// Runs a conversion; nothing but an overflow may escape it.
template <typename Step> std::optional<QString> guarded(Step step, const QString& input) {
    try {
        return step();
    } catch (const Failure& failure) {
        require(failure.number() == 6, "only an overflow (6) is thrown", input);
        return std::nullopt;
    }
}

std::optional<QString> normal(const QString& text, const RegionalFormat& format) {
    return guarded(
        [&] {
            const double value = numbers::readLenient(text);
            require(std::isfinite(value), "the lenient reading is finite", text);
            return numbers::generalFormat(value, format);
        },
        text);
}

// One run of a change handler on the field's text; nullopt when it fails and stops.
std::optional<QString> fieldRun(const QString& text, const RegionalFormat& format, int cap) {
    std::optional<QString> result = normal(text, format);
    if (!result)
        return std::nullopt;
    result->remove(u'-');
    if (*result == u"0")
        *result = QStringLiteral("1");
    if (cap == 0)
        return result;
    const QString written = *result;
    return guarded([&] { return numbers::toInt16(written, format) > cap ? QString::number(cap) : written; },
                   written);
}

bool overflowsOnceRounded(const QString& text) {
    return text.startsWith(u"1.79769313486232E+308") || text.startsWith(u"-1.79769313486232E+308") ||
           text.startsWith(u"1,79769313486232E+308") || text.startsWith(u"-1,79769313486232E+308");
}

void checkGeneralFormat(const QString& input, const RegionalFormat& format) {
    const std::optional<QString> once = normal(input, format);
    if (!once)
        return;

    // The locale-aware reading takes the program's own text back unchanged.
    const std::optional<QString> strict =
        guarded([&] { return numbers::generalFormat(numbers::toDouble(*once, format), format); }, *once);
    require(strict ? *strict == *once : overflowsOnceRounded(*once),
            "the locale-aware reading gives the general format back", input);

    const std::optional<QString> twice = normal(*once, format);
    if (!twice) {
        require(overflowsOnceRounded(*once), "only the rounded largest double overflows", input);
        return;
    }
    if (format.decimalSeparator == u'.') {
        require(*twice == *once, "\".\": N(N(s)) == N(s)", input);
        return;
    }
    require(!twice->contains(u','), "\",\": N(N(s)) holds no comma", input);
    const std::optional<QString> thrice = normal(*twice, format);
    require(thrice && *thrice == *twice, "\",\": N(N(N(s))) == N(N(s))", input);
}

void checkFieldFixpoint(const QString& input, const RegionalFormat& format, int cap) {
    constexpr int MaxRuns = 3;
    QString text = input;
    for (int run = 1; run <= MaxRuns; ++run) {
        const std::optional<QString> next = fieldRun(text, format, cap);
        if (!next || *next == text) {
            require(run == 1 || !text.contains(u'-'), "a normalised field holds no \"-\"", input);
            return;
        }
        text = *next;
    }
    require(false, "the field's normalisation settles by its third run", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const RegionalFormat format{separator};
        checkGeneralFormat(input, format);
        for (const int cap : {0, 10, 9})
            checkFieldFixpoint(input, format, cap);
    }
    return 0;
}
