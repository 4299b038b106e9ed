#include "result_file_reader.h"

#include "line_parser.h"
#include "time_sort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace kestrova::plot {
namespace {

constexpr std::size_t ChunkBytes = 1 << 20;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
// Room for a log's header line of a few hundred channels.
constexpr std::size_t LogMaxLineLength = 1 << 16;

FileProblem problemFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EACCES:
    case EPERM:
        return FileProblem::NoAccess;
    case EISDIR:
        return FileProblem::NotAFile;
    default:
        return FileProblem::ReadError;
    }
}

} // namespace

ResultFileReader::ResultFileReader(QByteArray path, ReadingSeries& series, LogRecording* log)
    : path_(std::move(path)), series_(series), log_(log) {}

ResultFileReader::~ResultFileReader() {
    close();
}

bool ResultFileReader::readMore(qint64 maxBytes) {
    const FileProblem before = problem_;
    const int generationBefore = generation_;
    const qsizetype sizeBefore = series_.size() + (log_ ? log_->size() : 0);
    const qint64 skippedBefore = skipped_.count;
    caughtUp_ = false;
    struct stat byPath {};
    if (::stat(path_.constData(), &byPath) != 0) {
        // A file that went away keeps its readings on show; it is read anew if it comes back.
        problem_ = problemFromErrno(errno);
        close();
        caughtUp_ = true;
        return problem_ != before;
    }
    if (fd_ >= 0 && (replacedOrCut(byPath) || rewritten())) {
        close();
        restart();
    }
    if (fd_ < 0 && !open()) {
        caughtUp_ = true;
        return problem_ != before;
    }
    struct stat byHandle {};
    if (::fstat(fd_, &byHandle) != 0) {
        problem_ = FileProblem::ReadError;
        return problem_ != before;
    }
    const qint64 size = byHandle.st_size;
    if (problem_ == FileProblem::OutOfMemory) {
        // Read again only once the file is replaced or cut.
        caughtUp_ = true;
        return problem_ != before;
    }
    if (log_ && offset_ == 0 && !wav_) {
        const std::optional<bool> wav = isWav(size);
        if (!wav) {
            caughtUp_ = true;
            return problem_ != before;
        }
        if (*wav)
            wav_ = std::make_unique<WavLogReader>(fd_, *log_);
    }
    if (wav_)
        return readWav(maxBytes) || problem_ != before || generation_ != generationBefore;
    if (buffer_.empty())
        buffer_.resize(ChunkBytes);
    bool ended = false;
    while (offset_ < size && maxBytes > 0 && !ended) {
        skipHole(size);
        if (offset_ >= size)
            break;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<qint64>({size - offset_, maxBytes, qint64(ChunkBytes)}));
        const ssize_t got = ::pread(fd_, buffer_.data(), wanted, offset_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem_ = problemFromErrno(errno);
        // Files of /proc and /sys give less than their size says: what is there is all there is.
        ended = got <= 0;
        if (got <= 0)
            break;
        const std::string_view bytes(buffer_.data(), static_cast<std::size_t>(got));
        offset_ += got;
        maxBytes -= got;
        noteRead(bytes);
        parse([&](auto&& onLine) { splitter_.feed(bytes, onLine); }, offset_ >= size);
        if (problem_ == FileProblem::OutOfMemory)
            break;
    }
    caughtUp_ = offset_ >= size || ended || problem_ == FileProblem::OutOfMemory;
    if (caughtUp_ && !waiting_.empty())
        parse([](auto&&) {}, true);
    return problem_ != before || generation_ != generationBefore ||
           series_.size() + (log_ ? log_->size() : 0) != sizeBefore || skipped_.count != skippedBefore;
}

std::optional<bool> ResultFileReader::isWav(qint64 size) {
    constexpr std::size_t Marks = 12;
    std::array<char, Marks> head{};
    ssize_t got = 0;
    do
        got = ::pread(fd_, head.data(), Marks, 0);
    while (got < 0 && errno == EINTR);
    const std::string_view bytes(head.data(), got > 0 ? std::size_t(got) : 0);
    if (bytes.size() == Marks)
        return looksLikeWav(bytes);
    // A log being made: the file exists before its header is written.
    const bool mayBecomeWav = size == 0 || std::string_view("RIFF").starts_with(bytes.substr(0, 4)) ||
                              std::string_view("RF64").starts_with(bytes.substr(0, 4));
    return mayBecomeWav ? std::nullopt : std::optional(false);
}

bool ResultFileReader::readWav(qint64 maxBytes) {
    bool changed = false;
    try {
        changed = wav_->readMore(maxBytes);
    } catch (const std::bad_alloc&) {
        log_->clear();
        problem_ = FileProblem::OutOfMemory;
        caughtUp_ = true;
        return true;
    }
    if (wav_->problem() != FileProblem::None)
        problem_ = wav_->problem();
    caughtUp_ = wav_->caughtUp();
    return changed;
}

void ResultFileReader::finish() {
    // A log's line cut short is no scan: the logger ends every line it finishes.
    if (isLog())
        return;
    parse([&](auto&& onLine) { splitter_.finish(onLine); }, true);
}

qint64 ResultFileReader::unfinishedLine() const {
    return splitter_.hasPartialLine() ? splitter_.completedLines() + 1 : 0;
}

bool ResultFileReader::open() {
    // Non-blocking, so that a named pipe in the file's place cannot hang the open.
    const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem_ = problemFromErrno(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem_ = FileProblem::NotAFile;
        return false;
    }
    if (generation_ > 0 || !series_.empty() || (log_ && log_->started()))
        restart();
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    problem_ = FileProblem::None;
    ++generation_;
    return true;
}

void ResultFileReader::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ResultFileReader::restart() {
    series_.clear();
    if (log_)
        log_->clear();
    logParser_.reset();
    wav_.reset();
    offset_ = 0;
    head_.clear();
    tail_.clear();
    waiting_.clear();
    splitter_ = LineSplitter();
    skipped_ = SkippedLines();
    valueFormat_ = ValueFormat();
}

bool ResultFileReader::replacedOrCut(const struct stat& byPath) {
    if (byPath.st_dev != device_ || byPath.st_ino != inode_)
        return true;
    return byPath.st_size < offset_;
}

// What was read last: a file written over in place, as by cp, keeps its inode and may well
// have grown past the old end, but hardly keeps these bytes where they were.
bool ResultFileReader::rewritten() {
    const auto differs = [this](const std::string& kept, qint64 at) {
        if (kept.empty())
            return false;
        std::array<char, KeptBytes> now{};
        ssize_t got = 0;
        do
            got = ::pread(fd_, now.data(), kept.size(), at);
        while (got < 0 && errno == EINTR);
        return got != static_cast<ssize_t>(kept.size()) ||
               kept.compare(0, kept.size(), now.data(), kept.size()) != 0;
    };
    return differs(head_, 0) || differs(tail_, offset_ - static_cast<qint64>(tail_.size()));
}

void ResultFileReader::noteRead(std::string_view bytes) {
    if (head_.size() < KeptBytes)
        head_.append(bytes.substr(0, KeptBytes - head_.size()));
    if (bytes.size() >= KeptBytes) {
        tail_.assign(bytes.substr(bytes.size() - KeptBytes));
    } else {
        tail_.append(bytes);
        if (tail_.size() > KeptBytes)
            tail_.erase(0, tail_.size() - KeptBytes);
    }
}

// A hole in a sparse file reads as zero bytes, which hold no line end and no reading: it is
// passed over without reading it, so a terabyte of hole costs one call.
void ResultFileReader::skipHole(qint64 size) {
    const off_t data = ::lseek(fd_, offset_, SEEK_DATA);
    qint64 end = 0;
    if (data >= 0)
        end = std::min<qint64>(data, size);
    else if (errno == ENXIO) // a hole up to the end
        end = size;
    else // a file system that cannot tell: all of it is data
        return;
    if (end <= offset_)
        return;
    const qint64 zeros = end - offset_;
    splitter_.feedZeros(zeros);
    noteRead(std::string(static_cast<std::size_t>(std::min<qint64>(zeros, KeptBytes)), '\0'));
    offset_ = end;
}

void ResultFileReader::takeLogLine(qint64 number, std::string_view text) {
    if (logParser_->take(number, text))
        return;
    // Neither a header line, a scan nor a gap: passed over, unless the header itself is wrong.
    if (logParser_->problem() == FileProblem::None)
        skipped_.add(number);
    else
        problem_ = logParser_->problem();
}

template <typename Feed> void ResultFileReader::parse(Feed&& feed, bool everything) {
    batch_.clear();
    try {
        feed([this](const LineSplitter::Line& line) {
            std::string_view text = line.text;
            if (line.number == 1 && text.starts_with(Utf8Mark))
                text.remove_prefix(Utf8Mark.size());
            if (line.number == 1 && log_ && startsAsLog(text)) {
                logParser_ = std::make_unique<LogFileParser>(*log_);
                splitter_.setMaxLength(LogMaxLineLength);
            }
            if (logParser_) {
                takeLogLine(line.number, line.tooLong ? std::string_view() : text);
                return;
            }
            const auto parsed = line.tooLong ? std::nullopt : parseResultLine(text);
            if (!parsed) {
                skipped_.add(line.number);
                return;
            }
            batch_.push_back(parsed->reading);
            valueFormat_.note(parsed->valueSeparator, parsed->valueDecimals);
        });
        handOver(everything);
    } catch (const std::bad_alloc&) {
        // A file of more readings than the memory holds shows none rather than end the program.
        series_.clear();
        if (log_)
            log_->clear();
        batch_ = {};
        waiting_ = {};
        problem_ = FileProblem::OutOfMemory;
    }
}

// Readings earlier than those held are merged in, at the cost of the held readings after them:
// chunk by chunk, a file in falling time order would cost the whole series for every chunk.
// So readings out of order wait until there are as many as are held, or the file is read to
// its end, and every reading is merged only a few times whatever the order.
void ResultFileReader::handOver(bool everything) {
    const auto byTime = [](const Reading& a, const Reading& b) {
        return a.seconds < b.seconds;
    };
    const bool inOrder = waiting_.empty() && std::is_sorted(batch_.begin(), batch_.end(), byTime) &&
                         (batch_.empty() || series_.empty() || batch_.front().seconds >= series_.lastTime());
    if (inOrder) {
        series_.append(batch_);
        return;
    }
    waiting_.insert(waiting_.end(), batch_.begin(), batch_.end());
    constexpr std::size_t FewEnoughToMerge = 1 << 16;
    if (everything ||
        waiting_.size() >= std::max(static_cast<std::size_t>(series_.size()), FewEnoughToMerge)) {
        // Sorted here, the series takes them without a copy.
        sortByTime(waiting_);
        series_.append(waiting_);
        waiting_.clear();
    }
}

} // namespace kestrova::plot
