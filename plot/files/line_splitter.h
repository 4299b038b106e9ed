#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrova::plot {

// Cuts a byte stream into lines ending in LF or CR LF. Only complete lines come out of feed();
// the rest waits for more bytes, so a line still being written is never handed on. A line
// longer than MaxLineLength is not kept in memory at all: it comes out marked too long, so a
// file with one endless line costs no more memory than a short one.
class LineSplitter {
public:
    // Far longer than any "seconds;value" line.
    static constexpr std::size_t MaxLineLength = 256;

    // For lines that may be longer, as a log's with many channels.
    void setMaxLength(std::size_t length) { maxLength_ = length; }

    struct Line {
        std::string_view text; // without the line end; empty when too long
        qint64 number = 0;     // 1 for the first line of the stream
        bool tooLong = false;
    };

    // onLine(const Line&) is called for every line completed by these bytes.
    template <typename OnLine> void feed(std::string_view bytes, OnLine&& onLine) {
        while (!bytes.empty()) {
            const void* found = std::memchr(bytes.data(), '\n', bytes.size());
            if (!found) {
                keep(bytes);
                return;
            }
            const std::size_t length = static_cast<const char*>(found) - bytes.data();
            if (pending_.empty() && !pendingTooLong_) {
                emitLine(bytes.substr(0, length), false, onLine);
            } else {
                keep(bytes.substr(0, length));
                emitLine(pending_, pendingTooLong_, onLine);
                pending_.clear();
                pendingTooLong_ = false;
            }
            bytes.remove_prefix(length + 1);
        }
    }

    // As many zero bytes as a hole in a sparse file holds, without them in memory: past the
    // longest line, only that the line is too long matters.
    void feedZeros(qint64 count) {
        if (count > 0)
            keep(std::string(static_cast<std::size_t>(std::min<qint64>(count, MaxLineLength + 1)), '\0'));
    }

    // The stream has ended: an unfinished last line counts as a line.
    template <typename OnLine> void finish(OnLine&& onLine) {
        if (hasPartialLine()) {
            emitLine(pending_, pendingTooLong_, onLine);
            pending_.clear();
            pendingTooLong_ = false;
        }
        hasPartialBytes_ = false;
    }

    bool hasPartialLine() const { return hasPartialBytes_; }
    qint64 completedLines() const { return completed_; }

private:
    void keep(std::string_view bytes) {
        hasPartialBytes_ = true;
        if (pendingTooLong_)
            return;
        if (pending_.size() + bytes.size() > maxLength_) {
            pendingTooLong_ = true;
            pending_.clear();
            return;
        }
        pending_.append(bytes);
    }

    template <typename OnLine> void emitLine(std::string_view text, bool tooLong, OnLine& onLine) {
        if (!tooLong && text.size() > maxLength_)
            tooLong = true;
        if (tooLong)
            text = {};
        else if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        hasPartialBytes_ = false;
        onLine(Line{text, ++completed_, tooLong});
    }

    std::size_t maxLength_ = MaxLineLength;
    std::string pending_;
    bool pendingTooLong_ = false;
    bool hasPartialBytes_ = false;
    qint64 completed_ = 0;
};

} // namespace kestrova::plot
