#pragma once

#include "log_writer.h"
#include "wav_log_writer.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestrova::logger {

// The WAV form of one run, over as many numbered files as its long gaps make. A gap of at most
// a second of scans is NaN frames in the file (see WavLogWriter); a longer one ends the file,
// and the scans after it go into the next free name (run.wav, then run_1.wav, run_2.wav, ...),
// whose header gives the time of its first scan. So a gap costs at most a second of NaN, and a
// file's frames stay scan number over rate. The next file is made when its first scan comes.
class WavLogFiles final : public LogWriter {
public:
    WavLogFiles(LogFile first, std::vector<ColumnSource> columns);

    void begin(const log_format::LogDescription& log) override;
    void scan(std::int64_t scan, const float* values) override;
    void gap(std::int64_t lost, std::int64_t firstLost) override;
    std::size_t pendingBytes() const override { return between() ? 0 : current_->pendingBytes(); }
    void write() override;
    void finish() override;
    void removeIfEmpty() override { current_->removeIfEmpty(); }
    LogFile::End ended() const override { return LogFile::End::Open; }
    std::int64_t scansDropped() const override { return 0; }
    std::int64_t size() const override { return earlierBytes_ + (between() ? 0 : current_->size()); }
    // The first file's name, and the last's with the count when the run took several.
    const QString& name() const override { return name_; }

private:
    // A long gap has ended the last file, and the next is not yet made.
    bool between() const { return nextStart_.has_value(); }
    void startNext();

    QByteArray firstPath_;
    std::vector<ColumnSource> columns_;
    std::unique_ptr<WavLogWriter> current_;
    log_format::LogDescription log_;
    std::optional<std::int64_t> nextStart_; // the next file's first scan, on the first one's time line
    std::int64_t longestGap_ = 0;           // lost scans written as NaN frames
    std::int64_t earlierBytes_ = 0;
    QString firstName_;
    QString name_;
    int files_ = 1;
};

} // namespace kestrova::logger
