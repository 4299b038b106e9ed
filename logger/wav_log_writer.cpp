#include "wav_log_writer.h"

#include "log_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace kestrova::logger {
namespace {

// Lost scans go out in pieces of this many values, whatever the gap.
constexpr std::size_t GapPiece = std::size_t{1} << 20;
// What a full disk may leave unwritten of the space there was.
constexpr sf_count_t WritePieceBytes = sf_count_t{16} * 1024;

WavLogWriter& writerOf(void* user) {
    return *static_cast<WavLogWriter*>(user);
}

SF_VIRTUAL_IO descriptorIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) {
        return writerOf(user).fileLength();
    };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        return writerOf(user).seek(offset, whence);
    };
    io.read = [](void* data, sf_count_t count, void* user) {
        return writerOf(user).read(data, count);
    };
    io.write = [](const void* data, sf_count_t count, void* user) {
        return writerOf(user).writeBytes(data, count);
    };
    io.tell = [](void* user) {
        return writerOf(user).tell();
    };
    return io;
}

} // namespace

WavLogWriter::WavLogWriter(LogFile file, std::vector<ValueColumn> columns)
    : file_(std::move(file)), columns_(std::move(columns)) {}

WavLogWriter::~WavLogWriter() {
    if (sound_)
        sf_close(sound_);
}

void WavLogWriter::begin(const log_format::LogDescription& log) {
    SF_INFO info{};
    // The header holds whole hertz; the exact rate is in the chunk.
    info.samplerate =
        static_cast<int>(std::clamp(std::lround(log.rate), 1L, long{std::numeric_limits<int>::max()}));
    info.channels = static_cast<int>(columns_.size());
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    SF_VIRTUAL_IO io = descriptorIo();
    error_ = 0;
    // Whatever libsndfile writes before our chunk and the data's start is the header.
    file_.headerEndsAt(std::numeric_limits<std::int64_t>::max());
    sound_ = sf_open_virtual(&io, SFM_WRITE, &info, this);
    if (!sound_) {
        if (error_ != 0)
            file_.fail(error_);
        throw LogError::failure(QStringLiteral("не удалось начать файл «%1»: %2")
                                    .arg(file_.name(), QString::fromLocal8Bit(sf_strerror(nullptr))));
    }
    sf_command(sound_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    QByteArray text = log_format::wavChunkText(log);
    SF_CHUNK_INFO chunk{};
    std::memcpy(chunk.id, log_format::WavChunkId, sizeof log_format::WavChunkId);
    chunk.id_size = sizeof log_format::WavChunkId - 1;
    chunk.datalen = static_cast<unsigned>(text.size());
    chunk.data = text.data();
    if (sf_set_chunk(sound_, &chunk) != SF_ERR_NO_ERROR)
        throw LogError::failure(QStringLiteral("не удалось начать файл «%1»: %2")
                                    .arg(file_.name(), QString::fromLocal8Bit(sf_strerror(sound_))));
    // A file of no scans yet is a whole file already.
    sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (error_ != 0)
        file_.fail(error_);
    file_.headerEndsAt(file_.size());
}

void WavLogWriter::scan(std::int64_t /*scan*/, const float* values) {
    for (const ValueColumn& column : columns_)
        // Scaled in double, written as a float, as the CSV form writes it.
        pending_.push_back(column.scaled ? static_cast<float>(ScanFormat::valueOf(column, values))
                                         : values[column.valueIndex]);
}

void WavLogWriter::gap(std::int64_t lost, std::int64_t /*firstLost*/) {
    auto values = static_cast<std::size_t>(lost) * columns_.size();
    while (values > 0) {
        const std::size_t piece = std::min(values, GapPiece);
        pending_.insert(pending_.end(), piece, std::numeric_limits<float>::quiet_NaN());
        values -= piece;
        if (pending_.size() >= GapPiece)
            write();
    }
}

void WavLogWriter::write() {
    if (!sound_)
        return;
    const sf_count_t width = static_cast<sf_count_t>(columns_.size());
    const auto frames = static_cast<sf_count_t>(pending_.size()) / width;
    // libsndfile hands a block to one write, which keeps all of it or nothing: in pieces, a full
    // disk or a size limit keeps every piece that fits.
    const sf_count_t piece = std::max<sf_count_t>(1, WritePieceBytes / (width * sf_count_t{sizeof(float)}));
    error_ = 0;
    sf_count_t written = 0;
    while (written < frames && error_ == 0) {
        const sf_count_t count = std::min(piece, frames - written);
        const sf_count_t done = sf_writef_float(sound_, pending_.data() + written * width, count);
        written += done;
        if (done != count)
            break;
    }
    pending_.clear();
    // The sizes count what the file holds, also when the data could not all go.
    sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (written != frames || error_ != 0)
        file_.fail(error_ != 0 ? error_ : EIO);
}

void WavLogWriter::finish() {
    write();
    close();
    file_.finish();
}

void WavLogWriter::close() {
    if (!sound_)
        return;
    error_ = 0;
    sf_close(std::exchange(sound_, nullptr));
    if (error_ != 0)
        file_.fail(error_);
}

sf_count_t WavLogWriter::fileLength() const {
    return end_;
}

sf_count_t WavLogWriter::seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? end_ : 0;
    position_ = std::max<sf_count_t>(0, base + offset);
    return position_;
}

sf_count_t WavLogWriter::read(void* data, sf_count_t count) {
    ssize_t got = 0;
    do
        got = ::pread(file_.descriptor(), data, static_cast<std::size_t>(count), position_);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return 0;
    position_ += got;
    return got;
}

// All or nothing: what part of a write went past the old end is cut off again, so the file
// never ends in part of a frame.
sf_count_t WavLogWriter::writeBytes(const void* data, sf_count_t count) {
    const sf_count_t start = position_;
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(file_.descriptor(), static_cast<const char*>(data) + done,
                                   static_cast<std::size_t>(count - done), start + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            if (start + done > end_)
                (void)::ftruncate(file_.descriptor(), end_);
            return 0;
        }
        done += n;
    }
    position_ = start + count;
    end_ = std::max(end_, position_);
    file_.wrote(end_);
    return count;
}

} // namespace kestrova::logger
