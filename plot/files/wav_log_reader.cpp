#include "wav_log_reader.h"

#include "log_format/log_description.h"
#include "sound_file/descriptor_io.h"
#include "sound_file/log_chunk.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrova::plot {
namespace {

constexpr sf_count_t FramesPerRead = 1 << 14;
// A single read as it is shows in its shortest form, as the logger writes it in the CSV form;
// figures worked out from singles get this many decimals.
constexpr int FloatDecimals = 7;
// Smaller than any header the logger writes: a file this short may still be getting its first.
constexpr qint64 LeastHeader = 512;
// Far larger than any header of the logger's: a chunk that claims more is no header of ours.
constexpr std::size_t LargestChunk = std::size_t{1} << 20;

} // namespace

bool looksLikeWav(std::string_view head) {
    return head.size() >= 12 && (head.starts_with("RIFF") || head.starts_with("RF64")) &&
           head.substr(8, 4) == "WAVE";
}

WavLogReader::WavLogReader(int descriptor, LogRecording& recording)
    : descriptor_(descriptor), recording_(recording) {}

bool WavLogReader::readMore(qint64 maxBytes) {
    if (problem_ != FileProblem::None)
        return false;
    const qsizetype sizeBefore = recording_.size();
    const bool startedBefore = recording_.started();
    sound_file::DescriptorIo io(descriptor_, sound_file::DescriptorIo::Access::Read);
    SF_INFO info{};
    // Opened anew at each look: the header's count of frames is what the logger has written.
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> opened(io.open(info), sf_close);
    SNDFILE* sound = opened.get();
    if (!sound) {
        caughtUp_ = true;
        if (io.length() >= LeastHeader)
            problem_ = FileProblem::BadLogHeader;
        return problem_ != FileProblem::None;
    }
    if (!recording_.started() && !start(sound, info, io.length())) {
        caughtUp_ = true;
        return true;
    }
    const auto frameBytes = static_cast<qint64>(sizeof(float)) * info.channels;
    sf_count_t left =
        std::min<sf_count_t>(info.frames - framesRead_, std::max<qint64>(1, maxBytes / frameBytes));
    if (left > 0 && sf_seek(sound, framesRead_, SEEK_SET) == framesRead_) {
        frames_.resize(std::size_t(FramesPerRead) * std::size_t(info.channels));
        while (left > 0 && problem_ == FileProblem::None) {
            const sf_count_t got = sf_readf_float(sound, frames_.data(), std::min(left, FramesPerRead));
            if (got <= 0)
                break;
            take(frames_.data(), got);
            framesRead_ += got;
            left -= got;
        }
    }
    caughtUp_ = framesRead_ >= info.frames || problem_ != FileProblem::None;
    return recording_.size() != sizeBefore || recording_.started() != startedBefore ||
           problem_ != FileProblem::None;
}

bool WavLogReader::start(SNDFILE* sound, const SF_INFO& info, sf_count_t fileLength) {
    log_format::LogDescription log;
    const auto text = sound_file::readLogChunk(sound, LargestChunk, fileLength);
    const log_format::HeaderProblem problem =
        text ? log_format::readWavChunk(*text, log) : log_format::HeaderProblem::Unreadable;
    problem_ = problemOf(problem);
    // One column a channel, and a rate whose times can place every scan, as for the CSV form.
    if (problem_ == FileProblem::None &&
        (log.columns.size() != std::size_t(info.channels) || !timesEveryScan(log.rate)))
        problem_ = FileProblem::BadLogHeader;
    if (problem_ != FileProblem::None)
        return false;
    recording_.start(log);
    const QString point = QLocale().decimalPoint();
    const char separator = point == QStringLiteral(",") ? ',' : '.';
    firstWritten_.assign(log.columns.size(), ValueFormat{separator, 0, 0});
    written_.assign(log.columns.size(), ValueFormat{separator, FloatDecimals, FloatDecimals});
    return true;
}

// Scans in runs, each run at once; a frame of NaN in every column is a lost scan, the first of
// a run of them a gap.
void WavLogReader::take(const float* frames, sf_count_t count) {
    const auto width = sf_count_t(written_.size());
    const auto lost = [&](sf_count_t f) {
        const float* values = frames + f * width;
        return std::isnan(values[0]) &&
               std::all_of(values, values + width, [](float v) { return std::isnan(v); });
    };
    for (sf_count_t f = 0; f < count;) {
        sf_count_t end = f;
        while (end < count && !lost(end))
            ++end;
        if (end > f) {
            if (!recording_.size()) {
                // The first scan noted with no decimals: the columns' decimals are no fixed ones.
                recording_.appendScans(frames + f * width, 1, firstWritten_);
                ++f;
            }
            recording_.appendScans(frames + f * width, end - f, written_);
            inGap_ = false;
            f = end;
            continue;
        }
        if (inGap_) {
            recording_.skipScan();
        } else if (recording_.appendGap(1)) {
            inGap_ = true;
        } else {
            problem_ = FileProblem::TooManyScans;
            return;
        }
        ++f;
    }
}

} // namespace kestrova::plot
