#include "desktop_registration.h"

#include "desktop_entry.h"
#include "platform/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace kestrova {
namespace {

const QString EntryName = QStringLiteral("kestrova.desktop");
const QString IconName = QStringLiteral("kestrova");

// Replaces the file whole, so a reader never sees half of it.
QString writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("нельзя создать папку %1").arg(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("нельзя записать %1: %2").arg(path, file.errorString());
    return {};
}

QString readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("нельзя прочитать %1: %2").arg(path, file.errorString());
    bytes = file.readAll();
    return {};
}

} // namespace

DesktopRegistration::DesktopRegistration(QString programFile, QString dataHome)
    : programFile_(std::move(programFile)), dataHome_(std::move(dataHome)) {}

QString DesktopRegistration::userDataHome() {
    // XDG's base directory rules say to ignore a relative path.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopRegistration::entryFile() const {
    return dataHome_ + QStringLiteral("/applications/") + EntryName;
}

QString DesktopRegistration::iconThemeFolder() const {
    return dataHome_ + QStringLiteral("/icons/hicolor");
}

QStringList DesktopRegistration::registeredIcons() const {
    QStringList icons;
    const QDir theme(iconThemeFolder());
    for (const QString& size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& suffix : {QStringLiteral(".svg"), QStringLiteral(".png")}) {
            const QString icon = theme.filePath(size + QStringLiteral("/apps/") + IconName + suffix);
            if (QFileInfo::exists(icon))
                icons << icon;
        }
    return icons;
}

QString DesktopRegistration::removeIcons() const {
    for (const QString& icon : registeredIcons())
        if (!QFile::remove(icon))
            return QStringLiteral("нельзя удалить %1").arg(icon);
    return {};
}

QString DesktopRegistration::add() const {
    if (programFile_.isEmpty())
        return QStringLiteral("путь к программе не найден");
    // A desktop entry holds UTF-8 only; a folder named in other bytes (a Windows archive
    // unpacked as it was) cannot be written into it.
    if (file_names::encode(programFile_) != programFile_.toUtf8())
        return QStringLiteral("имя папки %1 записано не в UTF-8, а пункт меню хранит только UTF-8; "
                              "переименуйте папку")
            .arg(file_names::readable(QFileInfo(programFile_).path()));
    const QDir programDirectory = QFileInfo(programFile_).absoluteDir();
    const QString svg = programDirectory.filePath(IconName + QStringLiteral(".svg"));
    const QString png = programDirectory.filePath(IconName + QStringLiteral(".png"));
    QByteArray svgBytes;
    QByteArray pngBytes;
    QString failure = readFile(svg, svgBytes);
    if (failure.isEmpty())
        failure = readFile(png, pngBytes);
    if (!failure.isEmpty())
        return failure;
    // An icon theme keeps a bitmap in the folder named after its size.
    const QSize pngSize = QImageReader(png).size();
    if (!pngSize.isValid())
        return QStringLiteral("%1 не является рисунком").arg(png);

    // An earlier version's icon of another size would stay behind otherwise.
    failure = removeIcons();
    const QString theme = iconThemeFolder();
    if (failure.isEmpty())
        failure = writeFile(theme + QStringLiteral("/scalable/apps/") + IconName + QStringLiteral(".svg"),
                            svgBytes);
    if (failure.isEmpty())
        failure =
            writeFile(theme + QStringLiteral("/%1x%2/apps/").arg(pngSize.width()).arg(pngSize.height()) +
                          IconName + QStringLiteral(".png"),
                      pngBytes);
    if (failure.isEmpty())
        failure = writeFile(entryFile(), desktopEntryText(programFile_).toUtf8());
    return failure;
}

QString DesktopRegistration::remove() const {
    if (QFileInfo::exists(entryFile()) && !QFile::remove(entryFile()))
        return QStringLiteral("нельзя удалить %1").arg(entryFile());
    return removeIcons();
}

} // namespace kestrova
