#pragma once

#include <QChar>
#include <QString>
#include <cctype>
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

// How GoogleTest prints values in failure messages and test names: texts as text instead of
// byte dumps. Qt's types live in the global namespace, where argument-dependent lookup finds these.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(QChar character, std::ostream* out) {
    *out << '\'' << QString(character).toStdString() << '\'';
}

namespace kestrova::testing {

template <typename Row>
concept NamedRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};
template <typename Row>
concept FaultRow = requires(const Row& row) {
    { row.fault } -> std::convertible_to<std::string_view>;
};

// A row of a test table prints as its name, or as the fault it guards. A test file brings
// this in with `using testing::PrintTo;` in the namespace of its rows.
template <typename Row>
requires NamedRow<Row> || FaultRow<Row>
void PrintTo(const Row& row, std::ostream* out) {
    if constexpr (NamedRow<Row>)
        *out << row.name;
    else
        *out << row.fault;
}

// A test name from a row's plain-words fault: "open fails, again" gives "OpenFailsAgain".
inline std::string caseName(std::string_view fault) {
    std::string name;
    bool upper = true;
    for (const char c : fault) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

} // namespace kestrova::testing
