/*
 * Builds the one-line messages that ArgumentReader keeps as its reason for stopping; names typed
 * by the user are decoded and made visible first, while names from the option table are inserted
 * as they are.
 */
#include "command_options.h"

#include "file_names.h"

namespace kestrova::command_options {

QString shown(const char* longName) {
    return QStringLiteral("--") + QLatin1StringView(longName);
}

// A name as typed, with whatever a terminal would act on written out.
QString unknownLongOption(QByteArrayView name) {
    return QStringLiteral("неизвестный ключ --%1").arg(file_names::visible(file_names::decode(name)));
}

QString unknownShortOption(char name) {
    // A lone char has no terminating NUL, so the view is given its length.
    return QStringLiteral("неизвестный ключ -%1")
        .arg(file_names::visible(file_names::decode(QByteArrayView(&name, 1))));
}

QString valueRefused(const char* longName) {
    return QStringLiteral("ключ %1 не принимает значения").arg(shown(longName));
}

QString valueMissing(const char* longName) {
    return QStringLiteral("после %1 нужно значение").arg(shown(longName));
}

} // namespace kestrova::command_options
