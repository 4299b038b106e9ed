#pragma once

#include "file_problem.h"
#include "log_recording.h"

#include <QtGlobal>
#include <sndfile.h>
#include <vector>

namespace kestrova::plot {

// Whether the first bytes of a file are those of a WAV file (RIFF or RF64).
bool looksLikeWav(std::string_view head);

// Reads a log of the WAV form (docs/log-file.md) into its recording, from where it left off
// each time, while the logger may still be writing it: only the frames the file's header counts
// are read, and the logger brings that count up to date with every write. Our chunk gives the
// header; a frame of NaN in every column is a lost scan. The descriptor stays its caller's.
class WavLogReader {
public:
    WavLogReader(int descriptor, LogRecording& recording);

    // Reads at most about maxBytes of frames not read yet; true when the recording or the
    // problem changed.
    bool readMore(qint64 maxBytes);
    bool caughtUp() const { return caughtUp_; }
    FileProblem problem() const { return problem_; }

private:
    bool start(SNDFILE* sound, const SF_INFO& info, sf_count_t fileLength);
    void take(const float* frames, sf_count_t count);

    int descriptor_;
    LogRecording& recording_;
    sf_count_t framesRead_ = 0;
    bool caughtUp_ = false;
    FileProblem problem_ = FileProblem::None;
    std::vector<float> frames_;
    std::vector<ValueFormat> firstWritten_;
    std::vector<ValueFormat> written_;
    bool inGap_ = false; // the last frame read was a lost scan
};

} // namespace kestrova::plot
