/*
 * Turns a program path into the text of a menu entry by layering escapes: the path is quoted as an
 * Exec argument, then escaped as a string value, then put into the template. A launcher undoes
 * these layers in the opposite order, so theirs must not change. The functions share no state and
 * write nothing to disk. The template checks nothing itself: callers ask desktopEntryRefusal
 * first, since other control characters pass through the escaping unchanged.
 */
#include "desktop_entry.h"

#include <QFileInfo>
#include <algorithm>

namespace kestrova {

// Works in one pass over the input, so a backslash it adds is not escaped again.
QString desktopStringValue(const QString& text) {
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            value += QLatin1String("\\\\");
            break;
        case '\n':
            value += QLatin1String("\\n");
            break;
        case '\t':
            value += QLatin1String("\\t");
            break;
        case '\r':
            value += QLatin1String("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString desktopExecArgument(const QString& argument) {
    QString quoted(QLatin1Char('"'));
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        // A single '%' would start a field code, which the launcher replaces.
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Comes last, over the finished quoting: '$' becomes "\$" above and "\\$" here, and one
    // backslash ends up as four.
    return desktopStringValue(quoted);
}

QString desktopExecValue(const QString& programFile) {
    QString program = desktopExecArgument(programFile);
    if (!programFile.contains(u'%'))
        return program;
    // The shell receives the path as $0, outside the script text, so it never parses the path's
    // characters.
    return QStringLiteral("/bin/sh -c ") + desktopExecArgument(QStringLiteral("exec \"$0\"")) + u' ' +
           program;
}

namespace {

// The ASCII control characters that a string value cannot hold, escaped or not.
bool isUnwritableControl(QChar c) {
    const char16_t code = c.unicode();
    return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0x7F;
}

QString codeOf(QChar c) {
    // Pads to four digits: 0x1B gives U+001B.
    return QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).toUpper(), 4, QLatin1Char('0'));
}

} // namespace

QString desktopEntryRefusal(const QString& programFile) {
    const auto found = std::find_if(programFile.begin(), programFile.end(), isUnwritableControl);
    if (found == programFile.end())
        return {};
    // The folder as the user can read it: a control character printed would act on the terminal.
    QString shown = QFileInfo(programFile).path();
    // Changes only this copy, so `found` still points at the original character for codeOf.
    for (QChar& c : shown)
        if (isUnwritableControl(c))
            c = u'?';
    return QStringLiteral("имя папки %1 содержит управляющий знак %2, а пункт меню его не хранит; "
                          "переименуйте папку")
        .arg(shown, codeOf(*found));
}

// The single arg() call fills all places at once, so a "%1" inside a path stays literal. TryExec
// takes the path without quotes or doubled '%'. Each digest ends with ';', as in "a;b;".
QString desktopEntryText(const QString& programFile, const QStringList& iconDigests) {
    // TryExec hides the entry in menus once the folder has moved away, instead of offering a
    // command that fails.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=Kestrova\n"
                          "GenericName=Voltage logger\n"
                          "GenericName[ru]=Измерение напряжения\n"
                          "Comment=Reads voltages from a PCI-1713 card and logs them to CSV files\n"
                          "Comment[ru]=Измеряет напряжение платой PCI-1713 и записывает показания в файл\n"
                          "Icon=kestrova\n"
                          "TryExec=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "Categories=Science;Electronics;\n"
                          "%3=%4\n"
                          "%5=%6\n")
        .arg(desktopStringValue(programFile), desktopExecValue(programFile), QLatin1String(OwnFolderKey),
             desktopStringValue(QFileInfo(programFile).path()), QLatin1String(OwnIconsKey),
             iconDigests.isEmpty() ? QString() : iconDigests.join(u';') + u';');
}

} // namespace kestrova
