#pragma once

#include "line_buffer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace kestrova::logger {

// The file being written. Lines gather in `pending()` and go to the system with write(2) at
// write(), whole ones only: a partial write that cannot be completed (a full disk) is cut off
// again, so the file always ends with a whole line. Failures throw LogError::failure.
class LogFile {
public:
    static constexpr const char* StandardOutput = "-";

    // Why the output ended before the run did; the lines that come after it are dropped.
    enum class End {
        Open,
        ReaderGone, // the reading end of a pipe was closed (EPIPE)
        Interrupted // a termination signal came while a write waited for a reader
    };

    // The path given, created as a new file (never over one), or "-" for standard output.
    static LogFile create(const QByteArray& path);
    // The first free name of Log.csv, Log_1.csv, Log_2.csv, ... (or of another suffix) in
    // `folder`, taken exclusively.
    static LogFile createFirstFree(const QByteArray& folder, const QByteArray& suffix = ".csv");
    // The first free name of run_1.wav, run_2.wav, ... beside `path` (run.wav), taken
    // exclusively: where a run goes on in another file.
    static LogFile createNumbered(const QByteArray& path);

    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&&) = delete;
    ~LogFile();

    LineBuffer& pending() { return pending_; }
    const LineBuffer& pending() const { return pending_; }
    void write();
    // Writes what is pending, brings the file to the disk and closes it.
    void finish();

    // After a run that failed before its first line: the file it made goes again, so that a
    // refused start leaves nothing behind. A file that anything was written to stays.
    void removeIfEmpty();

    End ended() const { return ended_; }
    // Scan lines formatted but never handed on, since the output ended.
    std::int64_t scansDropped() const { return scansDropped_; }

    std::int64_t size() const { return size_; }
    // The name for messages, readable whatever bytes it has.
    const QString& name() const { return name_; }
    const QByteArray& path() const { return path_; }

    // Where the file's header ends, by size(): a file that fails before it is all written is no
    // log, and goes as an empty one does.
    void headerEndsAt(std::int64_t size) { headerEnd_ = size; }

    // For a writer of another form that writes the descriptor itself, says how far, and fails
    // in the same words.
    int descriptor() const { return descriptor_; }
    void wrote(std::int64_t size) { size_ = size; }
    [[noreturn]] void fail(int error);

private:
    LogFile(int descriptor, QByteArray path, bool standardOutput);
    // The first free of stem + suffix (numbered from `first` on, 0 standing for no number).
    static LogFile createFree(const QByteArray& stem, const QByteArray& suffix, int first);
    void drop(std::size_t from);

    int descriptor_;
    QByteArray path_;
    QString name_;
    bool standardOutput_;
    bool regular_ = true;
    off_t start_ = 0; // where the lines begin: standard output may hold something before them
    std::int64_t size_ = 0;
    std::int64_t headerEnd_ = 0;
    End ended_ = End::Open;
    std::int64_t scansDropped_ = 0;
    LineBuffer pending_;
};

} // namespace kestrova::logger
