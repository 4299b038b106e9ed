#pragma once

#include "file_reader.h"
#include "line_splitter.h"

namespace kestrova::plot {

// A reader of a form made of lines, a result file or a log of the CSV form: the bytes cut into
// lines ending in LF or CR LF, each complete line handed to takeLine() in order, a UTF-8 mark
// before the first one passed over; the line still being written waits for its line end. A line
// longer than the form's longest comes without its bytes, marked too long, so a file of one
// endless line costs no more memory than a short one. A file whose readings do not fit in
// memory is reported, and what was read of it goes.
class LineFileReader : public FileReader {
public:
    bool take(FileWatch& file, qint64 maxBytes) override;
    bool caughtUp() const override { return caughtUp_; }
    // An unfinished last line is read as a line.
    void finish() override;
    FileProblem problem() const override { return problem_; }
    const SkippedLines& skipped() const override { return skipped_; }
    qint64 unfinishedLine() const override;

protected:
    explicit LineFileReader(std::size_t longestLine) { splitter_.setMaxLength(longestLine); }

    virtual void takeLine(const LineSplitter::Line& line) = 0;
    // The lines of a step are taken; `whole` once the file has been read to its end.
    virtual void endStep(bool /*whole*/) {}
    // How much the reader holds: a count that grows with it.
    virtual qint64 held() const = 0;
    // The memory ran out: what was read goes.
    virtual void forget() = 0;

    void skip(qint64 line) { skipped_.add(line); }
    void fail(FileProblem problem) { problem_ = problem; }

private:
    template <typename Feed> void takeLines(Feed&& feed, bool whole);

    LineSplitter splitter_;
    SkippedLines skipped_;
    FileProblem problem_ = FileProblem::None;
    bool caughtUp_ = false;
};

} // namespace kestrova::plot
