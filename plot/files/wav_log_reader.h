#pragma once

#include "file_reader.h"
#include "log_traces.h"

#include <optional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace kestrova::sound_file {
class DescriptorIo;
}

namespace kestrova::plot {

// Reads a log of the WAV form (docs/log-file.md) into its recording, while the logger may still
// be writing it: opened anew at each step, since only the frames the file's header counts are
// read, and the logger brings that count up to date with every write. Our chunk gives the
// header; a frame of NaN in every column is a lost scan. A file without our chunk waits while it
// is young, since the logger writes a header of libsndfile's own first and ours a moment later;
// an older one is refused. A file whose header changes is another file in its place. Only data
// of 32-bit floats is a log.
class WavLogReader final : public FileReader {
public:
    bool take(FileWatch& file, qint64 maxBytes) override;
    bool caughtUp() const override { return caughtUp_; }
    // A file still without our chunk has none.
    void finish() override;
    FileProblem problem() const override { return problem_; }
    std::vector<FileTrace> traces() const override { return log_.traces(); }
    QString contents(const QLocale& locale) const override { return log_.contents(locale); }
    QDateTime start() const override { return log_.start(); }
    const LogRecording& recording() const { return log_.recording(); }

private:
    bool isAnother(const std::string& chunk, const SF_INFO& info) const;
    void start(const std::optional<std::string>& chunk, const SF_INFO& info, const FileWatch& file);
    void takeFrames(SNDFILE* sound, sf_count_t frames, sound_file::DescriptorIo& io, FileWatch& file,
                    qint64 maxBytes);
    void takeRuns(const float* frames, sf_count_t count);
    void takeLost();

    LogTraces log_;
    // What the header said when the reading began.
    std::string chunk_;
    int channels_ = 0;
    int format_ = 0;
    sf_count_t framesRead_ = 0;
    bool caughtUp_ = false;
    FileProblem problem_ = FileProblem::None;
    std::vector<float> frames_;
    std::vector<ValueFormat> firstWritten_;
    std::vector<ValueFormat> written_;
    bool inGap_ = false; // the last frame read was a lost scan
};

} // namespace kestrova::plot
