#include "csv_log_reader.h"

namespace kestrova::plot {
namespace {

// Room for the header line of a few hundred channels.
constexpr std::size_t LongestLine = 1 << 16;

} // namespace

CsvLogReader::CsvLogReader() : LineFileReader(LongestLine), parser_(log_) {}

void CsvLogReader::takeLine(const LineSplitter::Line& line) {
    if (parser_.take(line.number, line.tooLong ? std::string_view() : line.text))
        return;
    // Neither a header line, a scan nor a gap: passed over, unless the header itself is wrong.
    if (parser_.problem() == FileProblem::None)
        skip(line.number);
    else
        fail(parser_.problem());
}

qint64 CsvLogReader::held() const {
    const LogRecording& recording = log_.recording();
    return recording.size() + (recording.started() ? 1 : 0);
}

} // namespace kestrova::plot
