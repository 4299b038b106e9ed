#include "adsapi_operations.h"
#include "support/printing.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrova {
namespace {

#define KESTROVA_NAME_OF(name, type, member, parameters, arguments) #name,

struct LibraryCase {
    const char* name;
    const char* file;
    std::vector<std::string> operations;
};

void PrintTo(const LibraryCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<std::string> streamingLibrary{KESTROVA_ADSAPI_OPERATIONS(KESTROVA_NAME_OF)};

const LibraryCase libraries[] = {
    {"the stand-in", KESTROVA_SIM_LIBRARY, streamingLibrary},
#ifdef KESTROVA_COMEDI_LIBRARY
    {"the comedi library", KESTROVA_COMEDI_LIBRARY, streamingLibrary},
#endif
    {"the stand-in that cannot stream",
     KESTROVA_SINGLE_READINGS_LIBRARY,
     {KESTROVA_ADSAPI_DRV_OPERATIONS(KESTROVA_NAME_OF)}},
};

// The symbols that the library defines for others to find, in order.
std::vector<std::string> exportsOf(const char* file) {
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QString::fromUtf8(file)});
    EXPECT_TRUE(nm.waitForFinished());
    EXPECT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().constData();
    std::vector<std::string> names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
        if (const QList<QByteArray> fields = line.split(' '); fields.size() == 3)
            names.push_back(fields[2].toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

class DriverLibraryExports : public ::testing::TestWithParam<LibraryCase> {};

// A library lets out the operations of its list, each one defined, and nothing else: no C++
// runtime's inline symbol that another library of the process could bind to.
TEST_P(DriverLibraryExports, AreTheListedOperationsAndNothingElse) {
    std::vector<std::string> expected = GetParam().operations;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(exportsOf(GetParam().file), expected);
}

INSTANTIATE_TEST_SUITE_P(Libraries, DriverLibraryExports, ::testing::ValuesIn(libraries),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
