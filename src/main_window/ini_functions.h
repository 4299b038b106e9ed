#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

class MainForm;
struct AppContext;

// One value of a private-profile file; the empty text when the file, the section or the key
// is missing. Values longer than 254 characters come back cut to their first 254.
QString ReadIni(AppContext& context, const QString& fileName, const QString& section, const QString& key);

// Writes one value. Whether the platform accepted the write is not looked at.
void WriteIni(AppContext& context, const QString& fileName, const QString& section, const QString& key,
              const QString& value);

// Loads (direction 0) or saves (direction 1) the main window's place and its three fields;
// any other direction does nothing.
void Settings(AppContext& context, std::int16_t direction, MainForm& form);

} // namespace kestrova
