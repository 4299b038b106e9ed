#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// The program's entry in the current user's desktop menu, as portable programs make it: a desktop
// entry under the user's data folder and the icon in the user's icon theme folder, both pointing
// at the folder where the program lies now. Registering again rewrites them; the entry's name is
// fixed, so there is only ever one.
//
// Only what this program wrote is rewritten or removed, known by its content: the entry by a key
// of our own, an icon by bytes equal to the program's icons or to those an entry of ours
// installed. Files of the user's in those places, symbolic links and whatever lies behind a
// linked folder inside the data folder are left as they are, and named.
class DesktopRegistration {
public:
    struct Outcome {
        // Why it could not be done, or an empty text.
        QString failure;
        // "file: why" for each file in the way that was left as it is.
        QStringList leftAlone;
        // Whether a file of ours was written or removed.
        bool changed = false;
    };

    // programFile: the executable's absolute path, with the icons kestrova.svg and kestrova.png
    // next to it. dataHome: the user's data folder (see userDataHome).
    DesktopRegistration(QString programFile, QString dataHome);

    // $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share when HOME holds
    // one; an empty text when neither does (the base directory rules ignore relative paths).
    static QString userDataHome();

    QString entryFile() const;

    // Writes the icons, then the entry, then removes our icons of earlier registrations. A
    // failure leaves nothing of this attempt behind.
    Outcome add() const;
    // Removes the entry and the icons, those of earlier registrations too; nothing to remove is
    // no failure.
    Outcome remove() const;

private:
    QString iconThemeFolder() const;
    QString unusableDataHome() const;

    QString programFile_;
    QString dataHome_;
};

} // namespace kestrova
