#include "desktop_entry.h"

namespace kestrova {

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
    return desktopStringValue(quoted);
}

QString desktopExecValue(const QString& programFile) {
    const QString program = desktopExecArgument(programFile);
    return programFile.contains(u'%') ? QStringLiteral("env ") + program : program;
}

QString desktopEntryText(const QString& programFile) {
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
                          "Categories=Science;Electronics;\n")
        .arg(desktopStringValue(programFile), desktopExecValue(programFile));
}

} // namespace kestrova
