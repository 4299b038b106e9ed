#pragma once

#include "platform/failure.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace kestrova {

class OutputFile;
struct Platform;

// The result file of one measurement: the first free name of result_file_names in the program
// directory, one line "time;value" per logged reading.
// It holds ResultFilePath and the open file (ResultFileHandle); the measurement window's
// procedures call its steps on their own numbered lines.
class ResultFile {
public:
    explicit ResultFile(Platform& platform);
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Whether the name search must pass this name by: anything but a folder holds it, so a
    // dangling link, a socket or a FIFO does not stop every measurement in that folder.
    bool nameTaken(const QString& name) const;
    // ResultFilePath := the program directory + name.
    void setName(const QString& name);
    // ResultFileHandle := a free file number: throws Failure when the process has none left.
    void takeFreeFileNumber() const;
    // Creates the file at ResultFilePath as a new, empty one. Throws Failure.
    void create();

    // One logged reading: its count in milliseconds and its reading text. Throws Failure.
    void appendLine(std::int64_t milliseconds, const QString& readingText);

    // "Измерения сохранены в файле " + path + ".".
    QString savedMessage() const;
    // The open file's name was removed meanwhile, so nothing of it will remain.
    bool wasRemoved() const;
    // Closes the file, if one is open, and lets go of it even when the close fails; the
    // failure is handed back, since the finish sequence goes on after reporting it.
    std::optional<Failure> close();

    // ResultFilePath: the full path, set at load.
    const QString& path() const { return path_; }
    // Test seam: puts a substitute in place of the open file.
    void replaceFileForTest(std::unique_ptr<OutputFile> file);

private:
    Platform& platform_;
    QString path_;
    std::unique_ptr<OutputFile> file_;
};

} // namespace kestrova
