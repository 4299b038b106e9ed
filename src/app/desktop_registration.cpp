#include "desktop_registration.h"

#include "desktop_entry.h"
#include "platform/error_texts.h"
#include "platform/file_names.h"
#include "platform/whole_file_replacement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

// Where the entry and the icon theme lie below the data folder.
const QString EntryInDataHome = QStringLiteral("applications/kestrova.desktop");
const QString ThemeInDataHome = QStringLiteral("icons/hicolor");
const QString IconName = QStringLiteral("kestrova");
const QStringList IconSuffixes = {QStringLiteral(".svg"), QStringLiteral(".png")};

QByteArray bytesOf(const QString& path) {
    return file_names::encode(path);
}

// What stands at a path, the last name not followed.
enum class Kind { Missing, Folder, File, Link, Other, Unknown };

Kind kindOf(const QString& path) {
    struct stat status {};
    if (::lstat(bytesOf(path).constData(), &status) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    if (S_ISLNK(status.st_mode))
        return Kind::Link;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return S_ISREG(status.st_mode) ? Kind::File : Kind::Other;
}

QString digestOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("нельзя прочитать %1: %2").arg(path, file.errorString());
    bytes = file.readAll();
    return {};
}

// A file of ours in the data folder, or why it is not: read without following a link, so that
// a link in its place is never taken for the file it points at.
struct Found {
    Kind kind = Kind::Missing;
    QByteArray bytes;
    QString whyNotOurs; // empty for a missing file and for one whose content is ours
};

Found look(const QString& path) {
    Found found{kindOf(path), {}, {}};
    // kindOf leaves errno as lstat set it.
    switch (found.kind) {
    case Kind::Missing:
        return found;
    case Kind::Link:
        found.whyNotOurs = QStringLiteral("символическая ссылка");
        return found;
    case Kind::File:
        if (const int error = whole_file::readReplaceable(bytesOf(path), found.bytes); error != 0)
            found.whyNotOurs = errorText(error);
        return found;
    case Kind::Unknown:
        found.whyNotOurs = errorText(errno);
        return found;
    default:
        found.whyNotOurs = QStringLiteral("не обычный файл");
        return found;
    }
}

// The value of a key of [Desktop Entry], if the text holds it.
std::optional<QString> valueOf(const QByteArray& entry, const char* key) {
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    return std::nullopt;
}

// The entry at the entry's place: ours (with the digests of the icons it installed), or why not.
struct EntryState {
    Found found;
    QStringList iconDigests;
};

EntryState lookAtEntry(const QString& path) {
    EntryState state{look(path), {}};
    if (state.found.kind != Kind::File || !state.found.whyNotOurs.isEmpty())
        return state;
    if (!valueOf(state.found.bytes, OwnFolderKey)) {
        state.found.whyNotOurs = QStringLiteral("пункт меню записан не Kestrova");
        return state;
    }
    state.iconDigests =
        valueOf(state.found.bytes, OwnIconsKey).value_or(QString()).split(u';', Qt::SkipEmptyParts);
    return state;
}

// The first name below `base` on the way to `relative` that is not a real folder: a link there
// would lead the write elsewhere.
QString blockedFolderOnTheWay(const QString& base, const QString& relative) {
    QString path = base;
    for (const QString& name : QFileInfo(relative).path().split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + name;
        const Kind kind = kindOf(path);
        if (kind == Kind::Missing)
            return {};
        if (kind != Kind::Folder)
            return path;
    }
    return {};
}

// Makes the folders below `base` that lead to `relative`, noting each one made.
QString makeFolders(const QString& base, const QString& relative, QStringList& made) {
    if (!QDir().mkpath(base))
        return QStringLiteral("нельзя создать папку %1").arg(base);
    QString path = base;
    for (const QString& name : QFileInfo(relative).path().split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + name;
        if (::mkdir(bytesOf(path).constData(), 0777) == 0)
            made.prepend(path);
        else if (errno != EEXIST || kindOf(path) != Kind::Folder)
            return QStringLiteral("нельзя создать папку %1: %2").arg(path, errorText(errno));
    }
    return {};
}

// The folders an icon lay in, once they are empty: up to the theme folder, which goes too when
// nothing else is left in it.
void removeEmptyFoldersUpTo(const QString& theme, const QString& icon) {
    for (QString folder = QFileInfo(icon).path(); folder.size() >= theme.size();
         folder = QFileInfo(folder).path())
        if (::rmdir(bytesOf(folder).constData()) != 0)
            return;
}

// Every file named as our icon in the theme's size folders, without entering a linked folder;
// a linked folder that holds one is noted.
QStringList iconPlaces(const QString& dataHome, const QString& theme, QStringList& leftAlone) {
    QStringList places;
    for (const QString& size : QDir(theme).entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        for (const QString& suffix : IconSuffixes) {
            const QString icon = theme + u'/' + size + QStringLiteral("/apps/") + IconName + suffix;
            const QString blocked = blockedFolderOnTheWay(dataHome, icon.mid(dataHome.size() + 1));
            if (!blocked.isEmpty()) {
                if (QFileInfo::exists(icon))
                    leftAlone << QStringLiteral("%1: в папке-ссылке %2").arg(icon, blocked);
                continue;
            }
            if (kindOf(icon) != Kind::Missing)
                places << icon;
        }
    }
    return places;
}

// Removes the icons among `places` whose content is ours; notes the others.
void removeOurIcons(const QString& theme, const QStringList& places, const QSet<QString>& ours,
                    DesktopRegistration::Outcome& outcome) {
    for (const QString& icon : places) {
        const Found found = look(icon);
        if (found.kind == Kind::Missing)
            continue;
        if (!found.whyNotOurs.isEmpty() || !ours.contains(digestOf(found.bytes))) {
            outcome.leftAlone << QStringLiteral("%1: %2").arg(
                icon,
                found.whyNotOurs.isEmpty() ? QStringLiteral("рисунок не этой программы") : found.whyNotOurs);
            continue;
        }
        if (::unlink(bytesOf(icon).constData()) != 0) {
            outcome.failure = QStringLiteral("нельзя удалить %1: %2").arg(icon, errorText(errno));
            return;
        }
        outcome.changed = true;
        removeEmptyFoldersUpTo(theme, icon);
    }
}

DesktopRegistration::Outcome failed(const QString& why) {
    DesktopRegistration::Outcome outcome;
    outcome.failure = why;
    return outcome;
}

// Why the program's path cannot go into a desktop entry, or an empty text.
QString programFileRefusal(const QString& programFile) {
    if (programFile.isEmpty())
        return QStringLiteral("путь к программе не найден");
    // A desktop entry holds UTF-8 only; a folder named in other bytes (a Windows archive
    // unpacked as it was) cannot be written into it.
    if (file_names::encode(programFile) != programFile.toUtf8())
        return QStringLiteral("имя папки %1 записано не в UTF-8, а пункт меню хранит только UTF-8; "
                              "переименуйте папку")
            .arg(file_names::readable(QFileInfo(programFile).path()));
    return desktopEntryRefusal(programFile);
}

// The program's two icons, as the folder beside it holds them.
struct ProgramIcons {
    QByteArray svg;
    QByteArray png;
    QSize pngSize;
};

QString readIcons(const QDir& programDirectory, ProgramIcons& icons) {
    const QString svg = programDirectory.filePath(IconName + QStringLiteral(".svg"));
    const QString png = programDirectory.filePath(IconName + QStringLiteral(".png"));
    QString failure = readFile(svg, icons.svg);
    if (failure.isEmpty())
        failure = readFile(png, icons.png);
    if (!failure.isEmpty())
        return failure;
    // An icon theme keeps a bitmap in the folder named after its size.
    icons.pngSize = QImageReader(png).size();
    if (!icons.pngSize.isValid())
        return QStringLiteral("%1 не является рисунком").arg(png);
    return {};
}

// A file that a registration writes: the icons first, then the entry that names them.
struct Target {
    QString relative; // below the data folder
    QByteArray bytes;
    bool isEntry;
};
using Targets = std::array<Target, 3>;

Targets targetsOf(const ProgramIcons& icons, const QByteArray& entry) {
    const QSize size = icons.pngSize;
    return {{
        {ThemeInDataHome + QStringLiteral("/scalable/apps/") + IconName + QStringLiteral(".svg"), icons.svg,
         false},
        {ThemeInDataHome + QStringLiteral("/%1x%2/apps/").arg(size.width()).arg(size.height()) + IconName +
             QStringLiteral(".png"),
         icons.png, false},
        {EntryInDataHome, entry, true},
    }};
}

// Why one of the targets' places holds something that is not to be written over, or an empty
// text: a link or a file where a folder belongs, a file that is not ours.
QString targetInTheWay(const QString& dataHome, const Targets& targets, const Found& entry,
                       const QSet<QString>& ours) {
    const QString leftAsItIs = QStringLiteral("%1: %2; оставлен как есть");
    for (const Target& target : targets) {
        const QString path = dataHome + u'/' + target.relative;
        if (const QString blocked = blockedFolderOnTheWay(dataHome, target.relative); !blocked.isEmpty())
            return QStringLiteral("%1: ссылка или файл на месте папки; оставлено как есть").arg(blocked);
        const Found found = target.isEntry ? entry : look(path);
        if (!found.whyNotOurs.isEmpty())
            return leftAsItIs.arg(path, found.whyNotOurs);
        if (!target.isEntry && found.kind == Kind::File && !ours.contains(digestOf(found.bytes)))
            return leftAsItIs.arg(path, QStringLiteral("рисунок не этой программы"));
    }
    return {};
}

// Writes the targets in order; a failure takes back the files it added, then its folders, so
// that nothing of a failed attempt stays behind.
QString writeTargets(const QString& dataHome, const Targets& targets) {
    QStringList madeFolders;
    QStringList madeFiles;
    for (const Target& target : targets) {
        const QString path = dataHome + u'/' + target.relative;
        const bool isNew = kindOf(path) == Kind::Missing;
        QString failure = makeFolders(dataHome, target.relative, madeFolders);
        if (failure.isEmpty()) {
            if (const int error = whole_file::replace(path, target.bytes); error != 0)
                failure = QStringLiteral("нельзя записать %1: %2").arg(path, errorText(error));
        }
        if (!failure.isEmpty()) {
            for (const QString& made : madeFiles)
                ::unlink(bytesOf(made).constData());
            for (const QString& folder : madeFolders)
                ::rmdir(bytesOf(folder).constData());
            return failure;
        }
        if (isNew)
            madeFiles << path;
    }
    return {};
}

// Our icons of earlier registrations in other sizes than the targets'.
void removeEarlierIcons(const QString& dataHome, const QString& theme, const Targets& targets,
                        const QSet<QString>& ours, DesktopRegistration::Outcome& outcome) {
    QStringList stale = iconPlaces(dataHome, theme, outcome.leftAlone);
    for (const Target& target : targets)
        stale.removeAll(dataHome + u'/' + target.relative);
    removeOurIcons(theme, stale, ours, outcome);
}

} // namespace

DesktopRegistration::DesktopRegistration(QString programFile, QString dataHome)
    : programFile_(std::move(programFile)), dataHome_(std::move(dataHome)) {}

QString DesktopRegistration::userDataHome() {
    const QString configured = file_names::decode(qgetenv("XDG_DATA_HOME"));
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    const QString home = file_names::decode(qgetenv("HOME"));
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    return {};
}

QString DesktopRegistration::entryFile() const {
    return dataHome_ + u'/' + EntryInDataHome;
}

QString DesktopRegistration::iconThemeFolder() const {
    return dataHome_ + u'/' + ThemeInDataHome;
}

QString DesktopRegistration::unusableDataHome() const {
    if (QDir::isAbsolutePath(dataHome_))
        return {};
    return QStringLiteral(
        "нет папки данных пользователя: ни XDG_DATA_HOME, ни HOME не задают абсолютный путь");
}

DesktopRegistration::Outcome DesktopRegistration::add() const {
    if (const QString unusable = unusableDataHome(); !unusable.isEmpty())
        return failed(unusable);
    if (const QString refusal = programFileRefusal(programFile_); !refusal.isEmpty())
        return failed(refusal);
    ProgramIcons icons;
    if (const QString failure = readIcons(QFileInfo(programFile_).absoluteDir(), icons); !failure.isEmpty())
        return failed(failure);

    const EntryState entry = lookAtEntry(entryFile());
    const QStringList digests = {digestOf(icons.svg), digestOf(icons.png)};
    QSet<QString> ours(digests.begin(), digests.end());
    for (const QString& digest : entry.iconDigests)
        ours.insert(digest);
    const Targets targets = targetsOf(icons, desktopEntryText(programFile_, digests).toUtf8());
    // Everything is looked at before anything is written, so a refusal changes nothing.
    if (const QString refusal = targetInTheWay(dataHome_, targets, entry.found, ours); !refusal.isEmpty())
        return failed(refusal);
    if (const QString failure = writeTargets(dataHome_, targets); !failure.isEmpty())
        return failed(failure);

    Outcome outcome;
    outcome.changed = true;
    removeEarlierIcons(dataHome_, iconThemeFolder(), targets, ours, outcome);
    return outcome;
}

DesktopRegistration::Outcome DesktopRegistration::remove() const {
    Outcome outcome;
    if (const QString unusable = unusableDataHome(); !unusable.isEmpty()) {
        outcome.failure = unusable;
        return outcome;
    }
    const EntryState entry = lookAtEntry(entryFile());
    QSet<QString> ours(entry.iconDigests.begin(), entry.iconDigests.end());
    const QDir programDirectory = QFileInfo(programFile_).absoluteDir();
    for (const QString& suffix : IconSuffixes) {
        QByteArray bytes;
        if (!programFile_.isEmpty() &&
            readFile(programDirectory.filePath(IconName + suffix), bytes).isEmpty())
            ours.insert(digestOf(bytes));
    }

    if (const QString blocked = blockedFolderOnTheWay(dataHome_, EntryInDataHome); !blocked.isEmpty()) {
        outcome.leftAlone << QStringLiteral("%1: в папке-ссылке %2").arg(entryFile(), blocked);
    } else if (!entry.found.whyNotOurs.isEmpty()) {
        outcome.leftAlone << QStringLiteral("%1: %2").arg(entryFile(), entry.found.whyNotOurs);
    } else if (entry.found.kind == Kind::File) {
        if (::unlink(bytesOf(entryFile()).constData()) != 0) {
            outcome.failure = QStringLiteral("нельзя удалить %1: %2").arg(entryFile(), errorText(errno));
            return outcome;
        }
        outcome.changed = true;
    }
    removeOurIcons(iconThemeFolder(), iconPlaces(dataHome_, iconThemeFolder(), outcome.leftAlone), ours,
                   outcome);
    return outcome;
}

} // namespace kestrova
