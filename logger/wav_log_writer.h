#pragma once

#include "column_source.h"
#include "log_file.h"
#include "log_writer.h"
#include "sound_file/descriptor_io.h"

#include <sndfile.h>
#include <vector>

namespace kestrova::logger {

// The compact form: a WAV file through libsndfile, one 32-bit float channel per value column,
// the header's rate rounded to whole hertz, and a chunk of our own before the data with what
// the CSV header says (log_format::wavChunkText). A lost scan is a frame of NaN in every
// column, so the time line stays frame number over rate. At every write() the header's sizes
// are brought up to date with the data, so a reader takes the file as it is after a crash.
// Past 4 GB the file becomes RF64, as libsndfile switches to it. A write that cannot be
// completed is cut off again: the file ends with a whole frame and a header that counts it.
class WavLogWriter final : public LogWriter {
public:
    WavLogWriter(LogFile file, std::vector<ColumnSource> columns);
    ~WavLogWriter() override;
    WavLogWriter(const WavLogWriter&) = delete;
    WavLogWriter& operator=(const WavLogWriter&) = delete;

    void begin(const log_format::LogDescription& log) override;
    void scan(std::int64_t scan, const float* values) override;
    void gap(std::int64_t lost, std::int64_t firstLost) override;
    std::size_t pendingBytes() const override { return pending_.size() * sizeof(float); }
    void write() override;
    void finish() override;
    void removeIfEmpty() override { file_.removeIfEmpty(); }
    // A file on a disk: no reader can go away, and nothing is dropped.
    LogFile::End ended() const override { return LogFile::End::Open; }
    std::int64_t scansDropped() const override { return 0; }
    std::int64_t size() const override { return io_.end(); }
    const QString& name() const override { return file_.name(); }

private:
    void close();
    // Removes the file made and throws with `why`: its header cannot be written whole.
    [[noreturn]] void refuseHeader(const QString& why);

    LogFile file_;
    std::vector<ColumnSource> columns_;
    sound_file::DescriptorIo io_;
    SNDFILE* sound_ = nullptr;
    std::vector<float> pending_;
};

} // namespace kestrova::logger
