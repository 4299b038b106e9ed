#include "result_file_reader.h"

#include "line_parser.h"
#include "series_trace.h"
#include "time_sort.h"

#include <algorithm>

namespace kestrova::plot {

std::vector<FileTrace> ResultFileReader::traces() const {
    return {{std::make_shared<SeriesTrace>(series_), QStringLiteral("Напряжение"), QStringLiteral("В"),
             valueFormat_, false, true}};
}

QString ResultFileReader::contents(const QLocale& /*locale*/) const {
    return QStringLiteral("измерений: %1").arg(series_.size());
}

void ResultFileReader::takeLine(const LineSplitter::Line& line) {
    const auto parsed = line.tooLong ? std::nullopt : parseResultLine(line.text);
    if (!parsed) {
        skip(line.number);
        return;
    }
    batch_.push_back(parsed->reading);
    valueFormat_.note(parsed->valueSeparator, parsed->valueDecimals);
}

void ResultFileReader::forget() {
    series_.clear();
    batch_ = {};
    waiting_ = {};
}

// Readings earlier than those held are merged in, at the cost of the held readings after them:
// chunk by chunk, a file in falling time order would cost the whole series for every chunk.
// So readings out of order wait until there are as many as are held, or the file is read to
// its end, and every reading is merged only a few times whatever the order.
void ResultFileReader::endStep(bool whole) {
    const auto byTime = [](const Reading& a, const Reading& b) {
        return a.seconds < b.seconds;
    };
    const bool inOrder = waiting_.empty() && std::is_sorted(batch_.begin(), batch_.end(), byTime) &&
                         (batch_.empty() || series_.empty() || batch_.front().seconds >= series_.lastTime());
    if (inOrder) {
        series_.append(batch_);
        batch_.clear();
        return;
    }
    waiting_.insert(waiting_.end(), batch_.begin(), batch_.end());
    batch_.clear();
    constexpr std::size_t FewEnoughToMerge = 1 << 16;
    if (whole || waiting_.size() >= std::max(static_cast<std::size_t>(series_.size()), FewEnoughToMerge)) {
        // Sorted here, the series takes them without a copy.
        sortByTime(waiting_);
        series_.append(waiting_);
        waiting_.clear();
    }
}

} // namespace kestrova::plot
