#pragma once

#include "adsapi_symbols.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kestrova {
class AdsApi;
}

namespace kestrova::logger {

struct BoardRange {
    std::int16_t gainCode;
    QString label; // as the driver gives it, turned from Windows-1251 into text
};

// A board as the driver lists it, with what it can measure.
struct Board {
    std::int32_t number = 0;
    QString name;
    int channelCount = 0;
    std::vector<BoardRange> ranges;
    QStringList modules; // a board with modules measures through them, not itself
    QString problem;     // why the board could not be read, if so
    // How the driver paces channels in a row (0-2) on this board; empty where not asked.
    QString continuousRun;

    bool canMeasure() const {
        return problem.isEmpty() && modules.isEmpty() && channelCount > 0 && !ranges.empty();
    }
};

// The driver's message for a result code, e.g. "Invalid device number (101)".
QString driverMessage(AdsApi& driver, adsapi::Result code);
// Throws LogError::failure with `what` and the driver's message for a code other than 0.
void checkDriver(AdsApi& driver, adsapi::Result code, const QString& what);

// Every board the driver lists, each one opened for its channels and ranges and closed again.
// A driver call that fails on the list itself throws LogError::failure; one board that cannot
// be opened keeps its problem and the rest are read.
std::vector<Board> listBoards(AdsApi& driver);

// For --list: asks the driver of each board that can measure three channels or more how it
// paces channels in a row, by a start of the channels 0 to 2 on the first range, stopped at
// once (continuousRun).
void askContinuousRuns(AdsApi& driver, std::vector<Board>& boards);

// The board asked for: its number, else a part of its name (letter case does not matter; a
// number only as a whole number in the name); empty: the first board that can measure. Throws LogError::wrong
// when none fits or it cannot measure.
const Board& chooseBoard(const std::vector<Board>& boards, const QString& wanted);

// --list: one block per board, its channels and a table of its ranges.
QString boardTable(const std::vector<Board>& boards);

} // namespace kestrova::logger
