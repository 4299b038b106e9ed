#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// The program's entry in the current user's desktop menu, as portable programs make it: a desktop
// entry under the user's data folder and the icon in the user's icon theme folder, both pointing
// at the folder where the program lies now. Registering again rewrites them; the entry's name is
// fixed, so there is only ever one.
class DesktopRegistration {
public:
    // programFile: the executable's absolute path, with the icons kestrova.svg and kestrova.png
    // next to it. dataHome: the user's data folder (see userDataHome).
    DesktopRegistration(QString programFile, QString dataHome);

    // $XDG_DATA_HOME when it holds an absolute path, else ~/.local/share.
    static QString userDataHome();

    QString entryFile() const;

    // Writes the icons, then the entry. Returns why it could not, or an empty text.
    QString add() const;
    // Removes the entry and the icons, those of earlier registrations too. Returns why it could
    // not, or an empty text; nothing to remove is no failure.
    QString remove() const;

private:
    QString iconThemeFolder() const;
    QStringList registeredIcons() const;
    QString removeIcons() const;

    QString programFile_;
    QString dataHome_;
};

} // namespace kestrova
