#pragma once

#include "log_file.h"
#include "log_writer.h"
#include "scan_format.h"

#include <sndfile.h>
#include <string>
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
    WavLogWriter(LogFile file, std::vector<ValueColumn> columns);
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
    std::int64_t size() const override { return end_; }
    const QString& name() const override { return file_.name(); }

    // libsndfile's view of the file, over its descriptor.
    sf_count_t fileLength() const;
    sf_count_t seek(sf_count_t offset, int whence);
    sf_count_t read(void* data, sf_count_t count);
    sf_count_t writeBytes(const void* data, sf_count_t count);
    sf_count_t tell() const { return position_; }

private:
    void close();
    // Removes the file made and throws with `why`: its header cannot be written whole.
    [[noreturn]] void refuseHeader(const QString& why);

    LogFile file_;
    std::vector<ValueColumn> columns_;
    SNDFILE* sound_ = nullptr;
    std::vector<float> pending_;
    sf_count_t position_ = 0;
    sf_count_t end_ = 0;
    int error_ = 0; // the errno of the last write that failed
    // The header as libsndfile last wrote it, while begin() looks for our chunk in it.
    std::string header_;
    bool keepHeader_ = false;
};

} // namespace kestrova::logger
