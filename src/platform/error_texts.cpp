#include "error_texts.h"

#include <QtGlobal>
#include <cerrno>

namespace kestrova {

QString errorText(int error) {
    switch (error) {
    case ELOOP:
        return QStringLiteral("на его месте символическая ссылка");
    case EISDIR:
        return QStringLiteral("на его месте папка");
    case EINVAL:
        return QStringLiteral("на его месте не обычный файл");
    case EMLINK:
        return QStringLiteral("у файла есть другие имена (жёсткие ссылки)");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет права на запись");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет такой папки");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EFBIG:
        return QStringLiteral("файл больше, чем позволено");
    case EROFS:
        return QStringLiteral("диск только для чтения");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return qt_error_string(error);
    }
}

} // namespace kestrova
