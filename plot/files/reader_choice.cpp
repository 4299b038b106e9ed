/*
 * Matches a file's first bytes against the marks of the WAV and CSV logs and makes the reader for
 * the form they settle; bytes too few to decide give no reader unless the file is complete.
 */
#include "reader_choice.h"

#include "csv_log_reader.h"
#include "log_format/log_vocabulary.h"
#include "result_file_reader.h"
#include "wav_log_reader.h"

#include <string>

namespace kestrova::plot {
namespace {

enum class Form { NotYet, ResultFile, CsvLog, WavLog };

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are the start of the mark, or the mark and more.
bool startsAs(std::string_view bytes, std::string_view mark) {
    // Both sides are cut to the shorter length, so "RI" matches "RIFF" and empty bytes match every
    // mark.
    return bytes.substr(0, mark.size()) == mark.substr(0, bytes.size());
}

Form wavOrNot(std::string_view bytes) {
    constexpr std::size_t WavMarks = 12;
    if (!startsAs(bytes, "RIFF") && !startsAs(bytes, "RF64"))
        return Form::ResultFile;
    // This also keeps the substr below in range, which throws when fewer than 8 bytes are there.
    if (bytes.size() < WavMarks)
        return Form::NotYet;
    return bytes.substr(8, 4) == "WAVE" ? Form::WavLog : Form::ResultFile;
}

Form formOf(std::string_view bytes) {
    // ResultFile means only "not WAV" here, so the text marks are still tried.
    if (const Form wav = wavOrNot(bytes); wav != Form::ResultFile)
        return wav;
    if (bytes.starts_with(Utf8Mark))
        bytes.remove_prefix(Utf8Mark.size());
    else if (startsAs(bytes, Utf8Mark))
        return Form::NotYet;
    const std::string logMark = std::string(log_format::Mark) + log_format::FieldSeparator;
    if (!startsAs(bytes, logMark))
        return Form::ResultFile;
    // A lone UTF-8 mark leaves no bytes, hence NotYet.
    return bytes.size() >= logMark.size() ? Form::CsvLog : Form::NotYet;
}

} // namespace

std::unique_ptr<FileReader> readerForFile(std::string_view firstBytes, bool whole) {
    switch (formOf(firstBytes)) {
    case Form::NotYet:
        break;
    case Form::ResultFile:
        return std::make_unique<ResultFileReader>();
    case Form::CsvLog:
        return std::make_unique<CsvLogReader>();
    case Form::WavLog:
        return std::make_unique<WavLogReader>();
    }
    // Only NotYet gets here, such as an empty file.
    return whole ? std::make_unique<ResultFileReader>() : nullptr;
}

} // namespace kestrova::plot
