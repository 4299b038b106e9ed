#pragma once

#include <QtGlobal>
#include <vector>

namespace kestrova::plot {

// Lines of a file that held no reading: how many, and the numbers of the first few to point at.
struct SkippedLines {
    static constexpr std::size_t NumbersKept = 5;

    qint64 count = 0;
    std::vector<qint64> firstNumbers;

    void add(qint64 lineNumber) {
        ++count;
        if (firstNumbers.size() < NumbersKept)
            firstNumbers.push_back(lineNumber);
    }
};

} // namespace kestrova::plot
