#include "wav_log_reader.h"

#include "sound_file/descriptor_io.h"
#include "sound_file/log_chunk.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace kestrova::plot {
namespace {

constexpr sf_count_t FramesPerRead = 1 << 14;
// A single read as it is shows in its shortest form, as the logger writes it in the CSV form;
// figures worked out from singles get this many decimals.
constexpr int FloatDecimals = 7;
// Far larger than any header of the logger's: a chunk that claims more is no header of ours.
constexpr std::size_t LargestChunk = std::size_t{1} << 20;

} // namespace

bool WavLogReader::take(FileWatch& file, qint64 maxBytes) {
    caughtUp_ = true;
    if (problem_ != FileProblem::None)
        return false;
    const LogRecording& recording = log_.recording();
    const auto before = std::tuple(recording.size(), recording.started());
    sound_file::DescriptorIo io(file.descriptor(), sound_file::DescriptorIo::Access::Read);
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(io.open(info), sf_close);
    const auto chunk =
        sound ? sound_file::readLogChunk(sound.get(), LargestChunk, io.length()) : std::nullopt;
    if (!recording.started()) {
        start(chunk, info, file);
    } else if (chunk && isAnother(*chunk, info)) {
        file.takeAnew();
        caughtUp_ = false;
        return false;
    }
    // A header caught as the logger writes it may not open: the next look takes it.
    if (recording.started() && chunk)
        takeFrames(sound.get(), info.frames, io, file, maxBytes);
    return std::tuple(recording.size(), recording.started()) != before || problem_ != FileProblem::None;
}

void WavLogReader::finish() {
    if (!log_.recording().started() && problem_ == FileProblem::None)
        problem_ = FileProblem::BadLogHeader;
}

// Written over by another log, or cut below what was read.
bool WavLogReader::isAnother(const std::string& chunk, const SF_INFO& info) const {
    return chunk != chunk_ || info.channels != channels_ || info.format != format_ ||
           info.frames < framesRead_;
}

void WavLogReader::start(const std::optional<std::string>& chunk, const SF_INFO& info,
                         const FileWatch& file) {
    if (!chunk) {
        if (!file.young())
            problem_ = FileProblem::BadLogHeader;
        return;
    }
    // The logger writes singles; libsndfile would give other encodings as numbers from -1 to 1,
    // not in the chunk's units.
    if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) {
        problem_ = FileProblem::NotSinglesWav;
        return;
    }
    log_format::LogDescription log;
    problem_ = problemOf(log_format::readWavChunk(*chunk, log));
    // One column a channel, and a rate whose times can place every scan, as for the CSV form.
    if (problem_ == FileProblem::None &&
        (log.columns.size() != std::size_t(info.channels) || !timesEveryScan(log.rate)))
        problem_ = FileProblem::BadLogHeader;
    if (problem_ != FileProblem::None)
        return;
    log_.start(log);
    chunk_ = *chunk;
    channels_ = info.channels;
    format_ = info.format;
    const QString point = QLocale().decimalPoint();
    const char separator = point == QStringLiteral(",") ? ',' : '.';
    firstWritten_.assign(log.columns.size(), ValueFormat{separator, 0, 0});
    written_.assign(log.columns.size(), ValueFormat{separator, FloatDecimals, FloatDecimals});
}

void WavLogReader::takeFrames(SNDFILE* sound, sf_count_t frames, sound_file::DescriptorIo& io,
                              FileWatch& file, qint64 maxBytes) {
    const auto frameBytes = static_cast<qint64>(sizeof(float)) * channels_;
    sf_count_t left = std::min<sf_count_t>(frames - framesRead_, std::max<qint64>(1, maxBytes / frameBytes));
    if (left <= 0)
        return;
    // Frames the header counts that cannot be reached or read end the reading: the next look
    // would find them just as they are.
    if (sf_seek(sound, framesRead_, SEEK_SET) != framesRead_) {
        problem_ = FileProblem::ReadError;
        return;
    }
    frames_.resize(std::size_t(FramesPerRead) * std::size_t(channels_));
    while (left > 0 && problem_ == FileProblem::None) {
        const sf_count_t from = io.tell();
        const sf_count_t got = sf_readf_float(sound, frames_.data(), std::min(left, FramesPerRead));
        if (got <= 0) {
            problem_ = FileProblem::ReadError;
            return;
        }
        file.taken(from, io.tell() - from);
        takeRuns(frames_.data(), got);
        framesRead_ += got;
        left -= got;
    }
    caughtUp_ = framesRead_ >= frames || problem_ != FileProblem::None;
}

// Scans in runs, each run at once; a frame of NaN in every column is a lost scan, the first of
// a run of them a gap.
void WavLogReader::takeRuns(const float* frames, sf_count_t count) {
    const auto width = sf_count_t(channels_);
    const auto lost = [&](sf_count_t f) {
        const float* values = frames + f * width;
        return std::all_of(values, values + width, [](float v) { return std::isnan(v); });
    };
    LogRecording& recording = log_.recording();
    for (sf_count_t f = 0; f < count && problem_ == FileProblem::None;) {
        sf_count_t end = f;
        while (end < count && !lost(end))
            ++end;
        if (end == f) {
            takeLost();
            ++f;
            continue;
        }
        if (!recording.size()) {
            // The first scan noted with no decimals: the columns' decimals are no fixed ones.
            recording.appendScans(frames + f * width, 1, firstWritten_);
            ++f;
        }
        recording.appendScans(frames + f * width, end - f, written_);
        inGap_ = false;
        f = end;
    }
}

void WavLogReader::takeLost() {
    LogRecording& recording = log_.recording();
    if (inGap_)
        recording.skipScan();
    else if (recording.appendGap(1))
        inGap_ = true;
    else
        problem_ = FileProblem::TooManyScans;
}

} // namespace kestrova::plot
