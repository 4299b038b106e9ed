#pragma once

#include "csv_log_reader.h"
#include "file_follower.h"
#include "result_file_reader.h"
#include "wav_log_reader.h"

namespace kestrova::plot::testing {

// What a follower holds: the series of a result file, empty for any other form.
inline const ReadingSeries& seriesOf(const FileFollower& file) {
    static const ReadingSeries none;
    const auto* reader = dynamic_cast<const ResultFileReader*>(file.reader());
    return reader ? reader->series() : none;
}

// The recording of a log of either form, empty for any other form.
inline const LogRecording& recordingOf(const FileFollower& file) {
    static const LogRecording none;
    if (const auto* csv = dynamic_cast<const CsvLogReader*>(file.reader()))
        return csv->recording();
    if (const auto* wav = dynamic_cast<const WavLogReader*>(file.reader()))
        return wav->recording();
    return none;
}

} // namespace kestrova::plot::testing
