#pragma once

#include <cctype>
#include <string>

namespace kestrova::testing {

// A test name from a table row's plain words: "a stray argument" gives "AStrayArgument".
inline std::string caseName(const char* meaning) {
    std::string name;
    bool upper = true;
    for (const char* c = meaning; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

// Names a TEST_P case after the `meaning` of its row.
struct ByMeaning {
    template <class Info> std::string operator()(const Info& info) const {
        return caseName(info.param.meaning);
    }
};

} // namespace kestrova::testing
