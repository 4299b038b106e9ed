#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

class Trap;
struct AppContext;

// The result file of one measurement: the first free name of "Result.csv", "Result_1.csv",
// "Result_2.csv", ... in the program directory, one line "time;value" per logged reading.
class ResultFile {
public:
    explicit ResultFile(AppContext& context) : context_(context) {}

    // The steps of the measurement window's load, lines 4 to 12 of its trap.
    void open(Trap& trap);
    // One logged reading: its count in milliseconds and its reading text.
    void appendLine(std::int64_t milliseconds, const QString& readingText);
    // The finish sequence's lines 6 and 7: the saved-file message, then the close.
    void reportAndClose(Trap& trap);

    // ResultFilePath: the full path, set at load.
    const QString& path() const { return path_; }

private:
    AppContext& context_;
    QString path_;
};

} // namespace kestrova
