/*
 * Splits one run over consecutive WAV files, passing scans and short gaps to the current writer. A
 * gap above the limit closes that writer and leaves only the number of the next scan, from which
 * the following scan opens a new file. In between, writing and finishing do nothing. begin() has
 * to come first, since the gap limit and the later files' descriptions come from it.
 */
#include "wav_log_files.h"

#include <cmath>

namespace kestrova::logger {

WavLogFiles::WavLogFiles(LogFile first, std::vector<ColumnSource> columns)
    : firstPath_(first.path()), columns_(std::move(columns)), firstName_(first.name()), name_(firstName_) {
    current_ = std::make_unique<WavLogWriter>(std::move(first), columns_);
}

void WavLogFiles::begin(const log_format::LogDescription& log) {
    log_ = log;
    // At most a second of NaN: none at all below a scan a second.
    longestGap_ = static_cast<std::int64_t>(std::floor(std::min(log.rate, 1e15)));
    current_->begin(log);
}

void WavLogFiles::scan(std::int64_t scan, const float* values) {
    if (between())
        startNext();
    current_->scan(scan, values);
}

void WavLogFiles::gap(std::int64_t lost, std::int64_t firstLost) {
    if (between()) {
        *nextStart_ += lost;
        return;
    }
    if (lost <= longestGap_) {
        current_->gap(lost, firstLost);
        return;
    }
    // Finishing flushes the pending scans, so the size added next is the closed file's full one.
    current_->finish();
    earlierBytes_ += current_->size();
    nextStart_ = firstLost + lost;
}

void WavLogFiles::startNext() {
    LogFile file = LogFile::createNumbered(firstPath_);
    log_format::LogDescription next = log_;
    // At 100 scans a second, a next start of 250 gives a time 2500 ms after the run's start.
    next.start = log_.start.addMSecs(std::llround(1000.0 * static_cast<double>(*nextStart_) / log_.rate));
    nextStart_.reset();
    ++files_;
    name_ = files_ == 2 ? QStringLiteral("%1 и %2").arg(firstName_, file.name())
                        : QStringLiteral("%1 … %2, файлов: %3").arg(firstName_, file.name()).arg(files_);
    current_ = std::make_unique<WavLogWriter>(std::move(file), columns_);
    current_->begin(next);
}

void WavLogFiles::write() {
    if (!between())
        current_->write();
}

void WavLogFiles::finish() {
    if (!between())
        current_->finish();
}

} // namespace kestrova::logger
