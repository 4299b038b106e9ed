#include "wav_log_writer.h"

#include "log_error.h"
#include "log_header.h"
#include "sound_file/log_chunk.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace kestrova::logger {
namespace {

// Lost scans go out in pieces of this many values, whatever the gap.
constexpr std::size_t GapPiece = std::size_t{1} << 20;
// What a full disk may leave unwritten of the space there was.
constexpr sf_count_t WritePieceBytes = sf_count_t{16} * 1024;

} // namespace

WavLogWriter::WavLogWriter(LogFile file, std::vector<ColumnSource> columns)
    : file_(std::move(file)), columns_(std::move(columns)),
      io_(file_.descriptor(), sound_file::DescriptorIo::Access::Write) {}

WavLogWriter::~WavLogWriter() {
    if (sound_)
        sf_close(sound_);
}

void WavLogWriter::begin(const log_format::LogDescription& log) {
    QByteArray text = log_format::wavChunkText(log);
    if (text.size() > log_format::MaxHeaderBytes)
        refuseHeader(headerTooLong(text.size()));
    SF_INFO info{};
    // The header holds whole hertz; the exact rate is in the chunk.
    info.samplerate =
        static_cast<int>(std::clamp(std::lround(log.rate), 1L, long{std::numeric_limits<int>::max()}));
    info.channels = static_cast<int>(columns_.size());
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    io_.clearError();
    // Whatever libsndfile writes before our chunk and the data's start is the header.
    file_.headerEndsAt(std::numeric_limits<std::int64_t>::max());
    sound_ = io_.open(info);
    file_.wrote(io_.end());
    if (!sound_) {
        if (io_.error() != 0)
            file_.fail(io_.error());
        throw LogError::failure(QStringLiteral("не удалось начать файл «%1»: %2")
                                    .arg(file_.name(), QString::fromLocal8Bit(sf_strerror(nullptr))));
    }
    sf_command(sound_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    if (sound_file::setLogChunk(sound_, text) != SF_ERR_NO_ERROR)
        throw LogError::failure(QStringLiteral("не удалось начать файл «%1»: %2")
                                    .arg(file_.name(), QString::fromLocal8Bit(sf_strerror(sound_))));
    // A file of no scans yet is a whole file already.
    io_.keepStartBytes(true);
    sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    const bool chunkWritten = sound_file::holdsLogChunk(io_.startBytes(), text);
    io_.keepStartBytes(false);
    file_.wrote(io_.end());
    if (io_.error() != 0)
        file_.fail(io_.error());
    if (!chunkWritten)
        refuseHeader(QStringLiteral("libsndfile не записал заголовок журнала в файл «%1»").arg(file_.name()));
    file_.headerEndsAt(file_.size());
}

void WavLogWriter::refuseHeader(const QString& why) {
    // A WAV file without our chunk is no log: it goes again, as a file that got nothing.
    close();
    (void)::ftruncate(file_.descriptor(), 0);
    file_.wrote(0);
    file_.removeIfEmpty();
    throw LogError::failure(why + QStringLiteral("; файл удалён"));
}

void WavLogWriter::scan(std::int64_t /*scan*/, const float* values) {
    for (const ColumnSource& column : columns_)
        // Scaled in double, written as a float, as the CSV form writes it.
        pending_.push_back(column.scaled ? static_cast<float>(columnValue(column, values))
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
    io_.clearError();
    sf_count_t written = 0;
    while (written < frames && io_.error() == 0) {
        const sf_count_t count = std::min(piece, frames - written);
        const sf_count_t done = sf_writef_float(sound_, pending_.data() + written * width, count);
        written += done;
        if (done != count)
            break;
    }
    pending_.clear();
    // The sizes count what the file holds, also when the data could not all go.
    sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    file_.wrote(io_.end());
    if (written != frames || io_.error() != 0)
        file_.fail(io_.error() != 0 ? io_.error() : EIO);
}

void WavLogWriter::finish() {
    write();
    close();
    file_.finish();
}

void WavLogWriter::close() {
    if (!sound_)
        return;
    io_.clearError();
    sf_close(std::exchange(sound_, nullptr));
    file_.wrote(io_.end());
    if (io_.error() != 0)
        file_.fail(io_.error());
}

} // namespace kestrova::logger
