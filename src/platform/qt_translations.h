#pragma once

class QCoreApplication;

namespace kestrova {

// Qt's own texts, such as the buttons and labels of its file and print dialogs, in Russian like
// the rest of the program, from Debian's qt6-translations-l10n. Without that package they stay
// English and nothing else changes.
void installQtTranslations(QCoreApplication& application);

} // namespace kestrova
