#pragma once

#include "file_problem.h"
#include "line_splitter.h"
#include "log_file_parser.h"
#include "log_recording.h"
#include "reading_series.h"
#include "skipped_lines.h"
#include "value_format.h"
#include "wav_log_reader.h"

#include <QByteArray>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kestrova::plot {

// Reads a result file into a series, or a kestrova-log file into its recording when given one, from where it
// left off each time, while another program may be appending to it. Only complete lines are read; the line
// being written waits for its line end. A file replaced by another one, cut shorter or written over in place
// is read again from its start; a file that disappears leaves its readings in the series. Memory grows with
// the readings read, never with what the file's size claims. The path is kept as bytes, since a folder
// name need not be valid in any encoding.
class ResultFileReader {
public:
    ResultFileReader(QByteArray path, ReadingSeries& series, LogRecording* log = nullptr);
    ~ResultFileReader();
    ResultFileReader(const ResultFileReader&) = delete;
    ResultFileReader& operator=(const ResultFileReader&) = delete;

    // Reads at most maxBytes of what is new; true when the series or the problem changed.
    bool readMore(qint64 maxBytes);
    // Whether everything the file held at the last look has been read.
    bool caughtUp() const { return caughtUp_; }
    // The file is complete as it is: an unfinished last line is read as a line.
    void finish();

    const QByteArray& path() const { return path_; }
    FileProblem problem() const { return problem_; }
    const SkippedLines& skipped() const { return skipped_; }
    const ValueFormat& valueFormat() const { return valueFormat_; }
    // Whether the file is a log: its first line says so, or its first bytes are a WAV file's.
    bool isLog() const { return logParser_ != nullptr || wav_ != nullptr; }
    // The number of the line still being written, 0 when there is none.
    qint64 unfinishedLine() const;
    // Goes up each time the file is read anew from its start.
    int generation() const { return generation_; }

private:
    bool open();
    void close();
    void restart();
    bool replacedOrCut(const struct stat& byPath);
    bool rewritten();
    void noteRead(std::string_view bytes);
    void skipHole(qint64 size);
    template <typename Feed> void parse(Feed&& feed, bool everything);
    void handOver(bool everything);
    void takeLogLine(qint64 number, std::string_view text);
    // Whether the file is a WAV file; nullopt while it is too short to tell.
    std::optional<bool> isWav(qint64 size);
    // Hands the step to the WAV form's reader.
    bool readWav(qint64 maxBytes);

    // The first and the last bytes read, to tell a file written over in place.
    static constexpr std::size_t KeptBytes = 256;

    QByteArray path_;
    ReadingSeries& series_;
    LogRecording* log_;
    std::unique_ptr<LogFileParser> logParser_;
    std::unique_ptr<WavLogReader> wav_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    qint64 offset_ = 0;
    bool caughtUp_ = false;
    int generation_ = 0;
    FileProblem problem_ = FileProblem::None;
    LineSplitter splitter_;
    SkippedLines skipped_;
    ValueFormat valueFormat_;
    std::string head_;
    std::string tail_;
    std::vector<char> buffer_;
    std::vector<Reading> batch_;
    std::vector<Reading> waiting_; // read, out of time order, not yet in the series
};

} // namespace kestrova::plot
