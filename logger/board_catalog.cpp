/*
 * Finds out what the driver's boards can measure and picks the one to use. listBoards asks the
 * driver for its list and opens each plain board briefly to read its channels and ranges.
 * askContinuousRuns can then add to those records how channels in a row are paced. chooseBoard and
 * boardTable work on the finished records alone, without the driver. A fault of a single board is
 * kept as text in its record, so that one bad board does not hide the others.
 */
#include "board_catalog.h"

#include "driver/adsapi.h"
#include "driver/record_texts.h"
#include "driver/stream_api.h"
#include "log_error.h"
#include "platform/ansi_codepage.h"
#include "platform/failure.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>

namespace kestrova::logger {
namespace {

// Size of the buffer handed to the driver and also the upper limit for the count it reports, so
// both uses must keep the same value.
constexpr std::int16_t MaxListedBoards = 255;
constexpr double ProbeScanRate = 100;

// Opens the board, reads its features, and closes it again.
void readFeatures(AdsApi& driver, Board& board) {
    adsapi::Handle handle = 0;
    // A failure from here on is written into board.problem and not thrown. That alone makes
    // canMeasure() false, and boardTable prints the text in place of the channels.
    const adsapi::Result opened = driver.deviceOpen(board.number, &handle);
    if (opened != 0) {
        board.problem = QStringLiteral("не открывается: ") + driverMessage(driver, opened);
        return;
    }
    adsapi::FeatureBlock features{};
    // The request only points at the features block, so the block has to live until the call
    // returns.
    adsapi::FeatureRequest request{&features, 0};
    const adsapi::Result read = driver.deviceGetFeatures(handle, &request);
    // Closed before the result is examined, so the early return for a failed read does not leave
    // the board open.
    driver.deviceClose(&handle);
    if (read != 0) {
        board.problem = QStringLiteral("не сообщает свои свойства: ") + driverMessage(driver, read);
        return;
    }
    board.channelCount = records::listedChannelCount(features);
    // The count comes from the driver. Limiting it to GainListSize keeps the loop inside gainList,
    // and a negative count becomes 0, which leaves the board without ranges and so unable to
    // measure.
    const int gains = std::clamp<int>(features.gainCount, 0, adsapi::GainListSize);
    for (int i = 0; i < gains; ++i)
        board.ranges.push_back({features.gainList[i].gainCode, records::gainLabel(features, i)});
}

// A start of the channels 0 to 2, stopped at once: how the library paces them, as it finds out
// from the driver's own answer.
QString continuousRunPacing(AdsApi& driver, StreamApi& stream, adsapi::Handle handle, std::int16_t gainCode) {
    // The three channels share one gain code, so the probe needs a single range that the board
    // has.
    const std::array<adsapi::StreamChannel, 3> channels{{{0, gainCode}, {1, gainCode}, {2, gainCode}}};
    const adsapi::StreamRequest request{channels.data(), static_cast<std::int32_t>(channels.size()), 0,
                                        ProbeScanRate, 0};
    double rateSet = 0;
    const adsapi::Result started = stream.start(handle, request, rateSet);
    if (started != 0)
        return QStringLiteral("не проверены: ") + driverMessage(driver, started);
    adsapi::StreamInfo info{};
    const adsapi::Result asked = stream.info(handle, info);
    // The pacing is asked while the scan is running, and the scan is stopped before the answer is
    // checked. Checking first would leave it running when the query fails.
    stream.stop(handle);
    if (asked != 0)
        return QStringLiteral("не проверены: ") + driverMessage(driver, asked);
    return info.pacing == adsapi::ComputerClockPacing
               ? QStringLiteral("по часам компьютера: драйвер платы не берёт их по её таймеру")
               : QStringLiteral("по таймеру платы");
}

// As the window program takes it: "DEMO" in capitals anywhere in the name, or no name at all. Such
// a board is not even opened.
bool isDemo(const QString& name) {
    return name.isEmpty() || name.contains(QStringLiteral("DEMO"), Qt::CaseSensitive);
}

} // namespace

void checkDriver(AdsApi& driver, adsapi::Result code, const QString& what) {
    if (code != 0)
        throw LogError::failure(QStringLiteral("%1: %2").arg(what, driverMessage(driver, code)));
}

QString driverMessage(AdsApi& driver, adsapi::Result code) {
    // The buffer starts as zeros, so if the driver writes nothing the message comes out empty and
    // the text falls back to the bare number, as in "ошибка драйвера 101".
    std::array<char, adsapi::ErrorMessageSize> text{};
    driver.getErrorMessage(code, text.data());
    const QString message = ansi::decodeField(text.data(), text.size()).trimmed();
    return message.isEmpty() ? QStringLiteral("ошибка драйвера %1").arg(code)
                             : QStringLiteral("%1 (ошибка драйвера %2)").arg(message).arg(code);
}

std::vector<Board> listBoards(AdsApi& driver) {
    std::vector<adsapi::DeviceListEntry> entries(MaxListedBoards);
    std::int16_t written = 0;
    checkDriver(driver, driver.deviceGetList(entries.data(), MaxListedBoards, &written),
                QStringLiteral("драйвер не выдал список плат"));
    std::int16_t count = 0;
    checkDriver(driver, driver.deviceGetNumOfList(&count), QStringLiteral("драйвер не сообщил число плат"));
    std::vector<Board> boards;
    // The count comes from a separate driver call, so it is limited to the size of entries before
    // it is used as an index.
    for (int i = 0; i < std::clamp<int>(count, 0, MaxListedBoards); ++i) {
        Board board;
        board.number = entries[static_cast<std::size_t>(i)].deviceNumber;
        board.name = records::itemText(entries[static_cast<std::size_t>(i)]);
        const std::int16_t moduleCount = entries[static_cast<std::size_t>(i)].subDeviceCount;
        // A board with modules is not opened itself. Its features stay unread, and it is listed
        // only with the names of its modules.
        if (moduleCount > 0) {
            std::vector<adsapi::DeviceListEntry> modules(static_cast<std::size_t>(moduleCount));
            std::int16_t modulesWritten = 0;
            if (driver.deviceGetSubList(board.number, modules.data(), moduleCount, &modulesWritten) == 0)
                for (const adsapi::DeviceListEntry& module : modules)
                    board.modules.append(records::itemText(module));
            // canMeasure() and boardTable recognise such a board by a non-empty module list. When
            // the modules cannot be read, the "?" keeps it from looking like a plain board with no
            // channels.
            if (board.modules.isEmpty())
                board.modules.append(QStringLiteral("?"));
        } else if (isDemo(board.name)) {
            board.problem = QStringLiteral("демонстрационная плата");
        } else {
            readFeatures(driver, board);
        }
        boards.push_back(std::move(board));
    }
    return boards;
}

void askContinuousRuns(AdsApi& driver, std::vector<Board>& boards) {
    std::optional<StreamApi> stream;
    try {
        // Setting up the stream interface can throw. The reason is then noted on each board that
        // would have been asked, and the listing can go on without the probe.
        stream.emplace(driver);
    } catch (const Failure& failure) {
        for (Board& board : boards)
            if (board.canMeasure() && board.channelCount >= 3)
                board.continuousRun = QStringLiteral("не записываются: ") + failure.description();
        return;
    }
    for (Board& board : boards) {
        // The probe scans channels 0 to 2, so a smaller board cannot take it. Its continuousRun
        // stays empty and boardTable leaves that line out.
        if (!board.canMeasure() || board.channelCount < 3)
            continue;
        adsapi::Handle handle = 0;
        const adsapi::Result opened = driver.deviceOpen(board.number, &handle);
        if (opened != 0) {
            board.continuousRun = QStringLiteral("не проверены: ") + driverMessage(driver, opened);
            continue;
        }
        // Taking front() is allowed here because canMeasure() has already required at least one
        // range.
        board.continuousRun = continuousRunPacing(driver, *stream, handle, board.ranges.front().gainCode);
        driver.deviceClose(&handle);
    }
}

// The result refers to an element of boards, so the vector must outlive it and stay unchanged
// while it is in use.
const Board& chooseBoard(const std::vector<Board>& boards, const QString& wanted) {
    const auto usable = [](const Board& board) -> const Board& {
        if (!board.canMeasure())
            throw LogError::wrong(QStringLiteral("плата %1 «%2» не может измерять%3")
                                      .arg(board.number)
                                      .arg(board.name, board.problem.isEmpty()
                                                           ? QString()
                                                           : QStringLiteral(": ") + board.problem));
        return board;
    };
    if (wanted.isEmpty()) {
        for (const Board& board : boards)
            if (board.canMeasure())
                return board;
        throw LogError::failure(
            boards.empty() ? QStringLiteral("драйвер не знает ни одной платы")
                           : QStringLiteral("ни одна плата не может измерять (kestrova-log --list)"));
    }
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    // Board numbers are tried before names. A board found by number that cannot measure is
    // reported with its problem, and the search does not go on to the names.
    if (isNumber) {
        for (const Board& board : boards)
            if (board.number == number)
                return usable(board);
    }
    // A number that no board has matches a name only as a whole number in it: "1713" finds
    // "PCI-1713 I/O=E800H", "7" does not.
    const QRegularExpression wholeNumber(
        QStringLiteral("(?<![0-9])%1(?![0-9])").arg(QRegularExpression::escape(wanted)));
    const Board* found = nullptr;
    for (const Board& board : boards) {
        if (isNumber ? !wholeNumber.match(board.name).hasMatch()
                     : !board.name.contains(wanted, Qt::CaseInsensitive))
            continue;
        // Two matching names are refused even if only one of the boards can measure, since
        // usable() is applied only after the search has settled on a single board.
        if (found)
            throw LogError::wrong(QStringLiteral("«%1» подходит к нескольким платам: %2 и %3; укажите номер")
                                      .arg(wanted, found->name, board.name));
        found = &board;
    }
    if (!found)
        throw LogError::wrong(QStringLiteral("платы «%1» нет (kestrova-log --list)").arg(wanted));
    return usable(*found);
}

QString boardTable(const std::vector<Board>& boards) {
    if (boards.empty())
        return QStringLiteral("Драйвер не знает ни одной платы.\n");
    QString text;
    for (const Board& board : boards) {
        text += QStringLiteral("Плата %1: %2\n").arg(board.number).arg(board.name);
        if (!board.modules.isEmpty()) {
            text += QStringLiteral("  модули (сами не измеряют): %1\n")
                        .arg(board.modules.join(QStringLiteral(", ")));
            // A board with modules or a problem ends its block here, since its channel count and
            // ranges were not filled in.
            continue;
        }
        if (!board.problem.isEmpty()) {
            text += QStringLiteral("  %1\n").arg(board.problem);
            continue;
        }
        text +=
            board.channelCount > 0
                ? QStringLiteral("  каналы: 0-%1 (%2)\n").arg(board.channelCount - 1).arg(board.channelCount)
                : QStringLiteral("  каналов нет\n");
        if (board.ranges.empty()) {
            text += QStringLiteral("  диапазонов нет\n");
            continue;
        }
        if (!board.continuousRun.isEmpty())
            text += QStringLiteral("  каналы подряд (0-2 и т. п.): %1\n").arg(board.continuousRun);
        text += QStringLiteral("  место  код  диапазон\n");
        // The first number printed is the index in board.ranges, the same place counted from 0
        // that findRange accepts as a range choice.
        for (std::size_t i = 0; i < board.ranges.size(); ++i)
            text += QStringLiteral("  %1  %2  %3\n")
                        .arg(i, 5)
                        .arg(board.ranges[i].gainCode, 3)
                        .arg(board.ranges[i].label);
    }
    return text;
}

} // namespace kestrova::logger
