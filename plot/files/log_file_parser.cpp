/*
 * Sorts a log's lines by number and first byte into header, scans and gaps, and stores them in the
 * recording behind log_. The header has to come first, since its last line starts the recording
 * and fixes how many values a scan must have.
 */
#include "log_file_parser.h"

#include "log_format/log_vocabulary.h"
#include "log_value.h"

#include <charconv>

namespace kestrova::plot {
namespace {

using log_format::HeaderLines;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool LogFileParser::take(qint64 number, std::string_view line) {
    if (problem_ != FileProblem::None)
        return false;
    if (number <= HeaderLines)
        return takeHeaderLine(int(number), line);
    if (line.empty() || (!isDigit(line.front()) && line.front() != '-'))
        return takeGap(line);
    if (takeScan(line))
        return true;
    // A scan's time follows from its line: the scans after this one keep theirs.
    log_.recording().skipScan();
    return false;
}

bool LogFileParser::takeHeaderLine(int number, std::string_view line) {
    problem_ = problemOf(log_format::readHeaderLine(number, line, description_));
    if (problem_ != FileProblem::None || number < HeaderLines)
        return problem_ == FileProblem::None;
    // The rate is checked before the recording starts because scan times follow from scan numbers.
    if (!timesEveryScan(description_.rate)) {
        problem_ = FileProblem::BadLogHeader;
        return false;
    }
    // One slot per column, reused by every scan; takeScan() takes its field count from this size.
    values_.resize(description_.columns.size());
    written_.resize(description_.columns.size());
    log_.start(description_);
    return true;
}

// The text before the first ';' is the time and is passed over. With two columns, "0,5;1,25;-3"
// yields "1,25" and "-3"; a missing field or a third value refuses the line.
bool LogFileParser::takeScan(std::string_view line) {
    std::size_t at = line.find(';');
    for (std::size_t c = 0; c < values_.size(); ++c) {
        if (at == std::string_view::npos)
            return false;
        const std::size_t next = line.find(';', at + 1);
        const std::string_view field =
            line.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        if (!readLogValue(field, values_[c], written_[c]))
            return false;
        at = next;
    }
    if (at != std::string_view::npos)
        return false;
    // Appended only after all fields have been read, so a refused line leaves no partial scan
    // behind.
    log_.recording().appendScan(values_, written_);
    return true;
}

// "Пропущено сканов;N;с (с);T": only N matters, the time follows from it.
bool LogFileParser::takeGap(std::string_view line) {
    using log_format::GapKey;
    if (!line.starts_with(GapKey) || line.size() == GapKey.size() ||
        line[GapKey.size()] != log_format::FieldSeparator)
        return false;
    const std::string_view rest = line.substr(GapKey.size() + 1);
    qint64 lost = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), lost);
    // The count must be positive and followed by a separator, so a line cut off right after its
    // digits is not taken as a gap.
    if (error != std::errc() || lost <= 0 || end == rest.data() + rest.size() ||
        *end != log_format::FieldSeparator)
        return false;
    if (!log_.recording().appendGap(lost)) {
        problem_ = FileProblem::TooManyScans;
        log_.recording().clear();
        return false;
    }
    return true;
}

} // namespace kestrova::plot
