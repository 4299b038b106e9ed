#include "exec_line.h"

namespace kestrova::testing {
namespace {

// \s, \n, \t, \r and \\ of the string type; any other backslash is left for the quoting rules.
QString unescapeString(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value[i + 1];
        switch (next.unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        case '\\':
            text += u'\\';
            break;
        default:
            text += c;
            continue;
        }
        ++i;
    }
    return text;
}

// Characters that an argument may hold only inside quotes.
bool reserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// Inside quotes a backslash may only stand before these.
bool escapableInQuotes(QChar c) {
    return QStringView(u"\"`$\\").contains(c);
}

} // namespace

std::optional<QStringList> splitExecValue(const QString& value) {
    const QString text = unescapeString(value);
    QStringList arguments;
    QString argument;
    bool inArgument = false;
    bool quoted = false;
    bool closedQuote = false; // a quoted argument is quoted in whole: a space or the end follows
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (closedQuote && c != u' ')
            return std::nullopt;
        closedQuote = false;
        if (c == u'%') {
            if (i + 1 == text.size() || text[i + 1] != u'%')
                return std::nullopt;
            argument += u'%';
            inArgument = true;
            ++i;
            continue;
        }
        if (quoted) {
            if (c == u'"') {
                quoted = false;
                closedQuote = true;
            } else if (c == u'\\') {
                if (i + 1 == text.size() || !escapableInQuotes(text[i + 1]))
                    return std::nullopt;
                argument += text[++i];
            } else if (escapableInQuotes(c)) {
                return std::nullopt; // '`' and '$' must take a backslash even inside quotes
            } else {
                argument += c;
            }
            continue;
        }
        if (c == u' ') {
            if (inArgument)
                arguments << argument;
            argument.clear();
            inArgument = false;
        } else if (c == u'"' && !inArgument) {
            quoted = true;
            inArgument = true;
        } else if (reserved(c)) {
            return std::nullopt;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << argument;
    return arguments;
}

} // namespace kestrova::testing
