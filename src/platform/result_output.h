#pragma once

#include <QString>
#include <memory>

namespace kestrova {

// One open result file. Every line goes to the operating system whole, at once, so whatever
// the caller has counted is in the file even if the program dies right afterwards.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    // Appends the text in the ANSI code page and CR LF. A line that cannot be written whole
    // throws Failure and leaves the file as it was before the line.
    virtual void writeLine(const QString& text) = 0;
    // False once the file's last name was removed, with its folder perhaps: what it holds is
    // then lost at the close.
    virtual bool isLinked() const = 0;
    // Brings the file to the disk and closes it; throws Failure when that may not have
    // succeeded. The file is closed either way.
    virtual void close() = 0;
};

// Sequential text output for result files.
class ResultOutput {
public:
    virtual ~ResultOutput() = default;

    // Creates a new, empty file. A name that anything already holds is refused rather than
    // emptied, so an earlier result can never be lost. Throws Failure with the system's error.
    virtual std::unique_ptr<OutputFile> create(const QString& path) = 0;
};

} // namespace kestrova
