// The driver's records on arbitrary bytes: a device-list entry and a feature block filled
// from the input as the driver would fill them, and their texts and counts decoded the way
// the device list and device selection decode them.
//
// What must hold:
// - a fixed-width text field decodes to at most its width, without a NUL, and encodes back to
//   exactly its bytes before the first NUL (Windows-1251 maps every byte both ways);
// - any text encodes to one byte per character, and decodes back to itself where the code
//   page has the character and to "?" where it has not;
// - the channel counts and the gain count are the 16-bit numbers at the driver's offsets, the
//   listed channels the larger count, and listing the ranges yields one label per counted
//   entry up to 16, then failure 9; every one of the 16 gain labels decodes as a field.
#include "driver/record_texts.h"
#include "driver_records.h"
#include "platform/ansi_codepage.h"
#include "platform/failure.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace adsapi = kestrova::adsapi;
namespace ansi = kestrova::ansi;

namespace {

void require(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

void checkField(const char* field, qsizetype width) {
    const QString text = ansi::decodeField(field, width);
    require(text.size() <= width, "a field decodes to at most its width");
    require(!text.contains(QChar(u'\0')), "a field decodes without a NUL");
    const auto* nul = static_cast<const char*>(std::memchr(field, '\0', static_cast<std::size_t>(width)));
    const QByteArray bytes(field, nul ? nul - field : width);
    require(ansi::encode(text) == bytes, "a field encodes back to its bytes");
}

void checkText(QStringView text) {
    const QByteArray bytes = ansi::encode(text);
    require(bytes.size() == text.size(), "one byte per character");
    const QString back = ansi::decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i)
        require(back[i] == text[i] || back[i] == u'?', "a character survives or becomes \"?\"");
}

std::int16_t int16At(const std::uint8_t* bytes, std::size_t offset) {
    // The driver's byte order is the machine's: little-endian.
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void checkFeatures(const std::uint8_t* raw) {
    adsapi::FeatureBlock features;
    std::memcpy(&features, raw, sizeof features);

    const std::int16_t channelCount = kestrova::records::listedChannelCount(features);
    require(channelCount == std::max(int16At(raw, 28), int16At(raw, 30)),
            "the listed channels are the larger of the signed counts at bytes 28 and 30");
    require(features.gainCount == int16At(raw, 52), "the gain count sits at byte 52");

    // Listing the ranges as device selection does: one label per counted entry, and failure 9
    // at the first index past the list's 16 entries, before anything beyond them is read.
    int listed = 0;
    bool subscriptFailure = false;
    for (int i = 0; i < features.gainCount; ++i) {
        try {
            const QString label = kestrova::records::gainLabel(features, i);
            require(label.size() <= adsapi::GainLabelSize && !label.contains(QChar(u'\0')),
                    "a label decodes to at most 16 characters without a NUL");
            ++listed;
        } catch (const kestrova::Failure& failure) {
            require(failure.number() == 9 && i == adsapi::GainListSize,
                    "failure 9 exactly past the 16th entry");
            subscriptFailure = true;
            break;
        }
    }
    require(listed == std::clamp<int>(features.gainCount, 0, adsapi::GainListSize),
            "one label per counted entry");
    require(subscriptFailure == (features.gainCount > adsapi::GainListSize),
            "failure 9 only for a count above 16");

    for (const adsapi::GainEntry& gain : features.gainList)
        checkField(gain.label, adsapi::GainLabelSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input, zero-padded, fills the records the driver writes into.
    std::uint8_t raw[sizeof(adsapi::FeatureBlock) + sizeof(adsapi::DeviceListEntry)] = {};
    std::memcpy(raw, data, std::min(size, sizeof raw));

    checkFeatures(raw);

    adsapi::DeviceListEntry device;
    std::memcpy(&device, raw + sizeof(adsapi::FeatureBlock), sizeof device);
    checkField(device.deviceName, adsapi::DeviceNameSize);
    require(kestrova::records::itemText(device) ==
                ansi::decodeField(device.deviceName, adsapi::DeviceNameSize),
            "a device's list text is its name field");

    checkField(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    require(ansi::encode(ansi::decode(bytes)) == bytes, "every byte decodes and encodes back");
    checkText(QString::fromUtf8(bytes));
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * sizeof(char16_t));
    checkText(units);
    return 0;
}
