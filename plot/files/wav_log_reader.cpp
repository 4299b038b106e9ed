#include "wav_log_reader.h"

#include "log_format/log_description.h"

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::plot {
namespace {

constexpr sf_count_t FramesPerRead = 1 << 14;
// A single read as it is shows in its shortest form, as the logger writes it in the CSV form;
// figures worked out from singles get this many decimals.
constexpr int FloatDecimals = 7;
// Smaller than any header the logger writes: a file this short may still be getting its first.
constexpr qint64 LeastHeader = 512;

WavLogReader& readerOf(void* user) {
    return *static_cast<WavLogReader*>(user);
}

SF_VIRTUAL_IO descriptorIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) {
        return readerOf(user).fileLength();
    };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        return readerOf(user).seek(offset, whence);
    };
    io.read = [](void* data, sf_count_t count, void* user) {
        return readerOf(user).read(data, count);
    };
    io.write = [](const void*, sf_count_t, void*) {
        return sf_count_t{0};
    };
    io.tell = [](void* user) {
        return readerOf(user).tell();
    };
    return io;
}

// The file's header, or an empty text when it has no chunk of ours.
std::string ownChunk(SNDFILE* sound) {
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, log_format::WavChunkId, sizeof log_format::WavChunkId);
    wanted.id_size = sizeof log_format::WavChunkId - 1;
    SF_CHUNK_ITERATOR* found = sf_get_chunk_iterator(sound, &wanted);
    SF_CHUNK_INFO chunk{};
    if (!found || sf_get_chunk_size(found, &chunk) != SF_ERR_NO_ERROR || chunk.datalen == 0)
        return {};
    std::string text(chunk.datalen, '\0');
    chunk.data = text.data();
    if (sf_get_chunk_data(found, &chunk) != SF_ERR_NO_ERROR)
        return {};
    return text;
}

} // namespace

bool looksLikeWav(std::string_view head) {
    return head.size() >= 12 && (head.starts_with("RIFF") || head.starts_with("RF64")) &&
           head.substr(8, 4) == "WAVE";
}

WavLogReader::WavLogReader(int descriptor, LogRecording& recording)
    : descriptor_(descriptor), recording_(recording) {}

sf_count_t WavLogReader::fileLength() const {
    struct stat info {};
    return ::fstat(descriptor_, &info) == 0 ? info.st_size : 0;
}

sf_count_t WavLogReader::seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? fileLength() : 0;
    position_ = std::max<sf_count_t>(0, base + offset);
    return position_;
}

sf_count_t WavLogReader::read(void* data, sf_count_t count) {
    ssize_t got = 0;
    do
        got = ::pread(descriptor_, data, static_cast<std::size_t>(count), position_);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return 0;
    position_ += got;
    return got;
}

bool WavLogReader::readMore(qint64 maxBytes) {
    if (problem_ != FileProblem::None)
        return false;
    const qsizetype sizeBefore = recording_.size();
    const bool startedBefore = recording_.started();
    SF_VIRTUAL_IO io = descriptorIo();
    SF_INFO info{};
    position_ = 0;
    // Opened anew at each look: the header's count of frames is what the logger has written.
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> opened(sf_open_virtual(&io, SFM_READ, &info, this),
                                                             sf_close);
    SNDFILE* sound = opened.get();
    if (!sound) {
        caughtUp_ = true;
        if (fileLength() >= LeastHeader)
            problem_ = FileProblem::BadLogHeader;
        return problem_ != FileProblem::None;
    }
    if (!recording_.started() && !start(sound, info)) {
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

bool WavLogReader::start(SNDFILE* sound, const SF_INFO& info) {
    log_format::LogDescription log;
    const std::string text = ownChunk(sound);
    const log_format::HeaderProblem problem =
        text.empty() ? log_format::HeaderProblem::Unreadable : log_format::readWavChunk(text, log);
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
