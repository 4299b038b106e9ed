#pragma once

#include <string_view>

// The words of a kestrova-log file (docs/log-file.md), in one place for its writer and its readers.
namespace kestrova::log_format {

// The first line: "kestrova-log;N", N the version. A reader refuses a version it does not know.
constexpr std::string_view Mark = "kestrova-log";
constexpr int Version = 1;

// The keys of header lines 2 to 4, and the first column's name in line 5.
constexpr std::string_view StartKey = "Начало (UTC)";
constexpr std::string_view BoardKey = "Плата";
constexpr std::string_view RateKey = "Частота (скан/с)";
constexpr std::string_view TimeColumn = "Время (с)";
// What paces the scans, after the rate: "Частота (скан/с);F;PACING". Files written before the
// pacing was named end the line after F.
constexpr std::string_view BoardClockPacing = "часы платы";
constexpr std::string_view ComputerClockPacing = "часы компьютера";
// When within a scan its values were converted, after the pacing where the driver says:
// "...;PACING;Интервал преобразований (с);I;Номер преобразования;K1;...;Km", one K per value
// column. Column c of scan n was converted at n / F + Kc * I. Files written before these were
// given, and runs whose driver does not say, end the line after PACING.
constexpr std::string_view ConversionIntervalKey = "Интервал преобразований (с)";
constexpr std::string_view ConversionPlacesKey = "Номер преобразования";
constexpr int HeaderLines = 5;

// The longest channel name and unit, in characters (Unicode code points): names and units this
// long on all 32 channels of the card, each scaled and with its volts kept, keep the header
// within MaxHeaderBytes, whatever the characters.
constexpr int MaxTitleTextLength = 40;
// The most bytes of a header, in either form: the CSV form's five lines, the WAV form's chunk.
constexpr long long MaxHeaderBytes = 32768; // 32 KiB

// The gap line of the CSV form: "Пропущено сканов;N;с (с);T".
constexpr std::string_view GapKey = "Пропущено сканов";
constexpr std::string_view GapTimeKey = "с (с)";

constexpr char FieldSeparator = ';';
constexpr std::string_view LineEnd = "\r\n";

// The WAV form's own chunk, before the data: the five header lines with "." as the decimal
// point, then one line "Масштаб;COLUMN;GAIN;OFFSET" per value column (1 the first).
constexpr char WavChunkId[] = "kstr";
constexpr std::string_view ScaleKey = "Масштаб";

} // namespace kestrova::log_format
