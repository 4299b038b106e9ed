#include "platform/file_names.h"
#include "platform/program_directory.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace kestrova {
namespace {

using namespace std::string_view_literals;

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

struct NameCase {
    const char* name;
    std::string_view bytes;
    // What the user is shown, in UTF-8.
    const char* readable;
};

void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.name;
}

class FileNames : public ::testing::TestWithParam<NameCase> {};

// Whatever the bytes, the name comes back as it was, and reads as what the user would call it.
TEST_P(FileNames, ComeBackByteForByteAndReadAsTheUserWouldName) {
    const QByteArray bytes = bytesOf(GetParam().bytes);
    const QString name = file_names::decode(bytes);
    EXPECT_EQ(file_names::encode(name), bytes);
    // QString::fromUtf8 would drop a leading U+FEFF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    EXPECT_EQ(file_names::readable(name), QString(utf8(GetParam().readable)));
    // A name made in the program, such as a result file's, joins on and still comes back.
    EXPECT_EQ(file_names::encode(name + QStringLiteral("/Result_1.csv")), bytes + "/Result_1.csv");
}

const NameCase nameCases[] = {
    {"Ascii", "/opt/Kestrova", "/opt/Kestrova"},
    {"Utf8Cyrillic", "/home/\xD0\x98\xD0\xB7\xD0\xBC", "/home/Изм"},
    {"Utf8FourBytes", "/tmp/\xF0\x9F\x93\x88", "/tmp/\xF0\x9F\x93\x88"},
    // What unpacking a Windows archive as it was gives
    {"Windows1251", "/tmp/\xC8\xE7\xEC", "/tmp/Изм"},
    {"Windows1251ThenUtf8", "/tmp/\xC8\xE7\xEC/\xD0\x98", "/tmp/Изм/И"},
    // Bytes that only look like UTF-8
    {"OverlongSlash",
     "/a\xC0\xAF"
     "b",
     "/aАЇb"},
    {"EncodedSurrogate", "/\xED\xA0\x80", "/н\xC2\xA0Ђ"},
    {"CutSequenceAtTheEnd", "/x\xD0", "/xР"},
    {"PastTheLastCodePoint", "/\xF4\x90\x80\x80", "/фђЂЂ"},
    {"LoneContinuation", "/\x80", "/Ђ"},
    // Characters that Qt's conversions drop or change: two folders "bom\uFEFFx" and "bomx" must
    // stay two
    {"ByteOrderMark", "/bom\xEF\xBB\xBFx", "/bom\xEF\xBB\xBFx"},
    {"ByteOrderMarkFirst", "\xEF\xBB\xBF/x", "\xEF\xBB\xBF/x"},
    {"ReversedByteOrderMark", "/\xEF\xBF\xBEx", "/\xEF\xBF\xBEx"},
    {"NoncharactersOfThePlanes", "/\xEF\xBF\xBF\xEF\xB7\x90\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
     "/\xEF\xBF\xBF\xEF\xB7\x90\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF"},
    {"ReplacementCharacterItself", "/\xEF\xBF\xBD", "/\xEF\xBF\xBD"},
    {"NulAndControls", "/a\x01\x1B\x7F"sv, "/a\x01\x1B\x7F"},
    // A kept byte right after a character beyond the first plane: its low surrogate must not be
    // taken for a kept byte, nor the kept byte for the pair's half
    {"KeptByteAfterASurrogatePair", "/\xF0\x90\x80\x80\x80", "/\xF0\x90\x80\x80Ђ"},
};

// Every lone byte, alone and between two letters, comes back as it was.
TEST(FileNames, EveryLoneByteComesBack) {
    for (int value = 0; value < 256; ++value) {
        const QByteArray byte(1, static_cast<char>(value));
        for (const QByteArray& bytes : {byte, "a" + byte + "b", byte + byte}) {
            EXPECT_EQ(file_names::encode(file_names::decode(bytes)), bytes) << "byte " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNames, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The address a browser opens: the name's own bytes, whatever their encoding.
TEST(FileNames, MakeFileAddressesOfTheBytes) {
    EXPECT_EQ(file_names::fileUrl(file_names::decode("/tmp/\xC8\xE7\xEC/Kestrova.html")),
              "file:///tmp/%C8%E7%EC/Kestrova.html");
    EXPECT_EQ(file_names::fileUrl(u"/home/lab/Изм 1/Kestrova.html"),
              "file:///home/lab/%D0%98%D0%B7%D0%BC%201/Kestrova.html");
    EXPECT_EQ(file_names::fileUrl(u"/a#b?c%d"), "file:///a%23b%3Fc%25d");
}

// The folder of a path as the calls on it need one: the working folder for a bare name.
TEST(FileNames, FolderOfAPathIsItsBytesBeforeTheLastSlash) {
    const std::pair<QByteArray, QByteArray> cases[] = {{"Log.csv", "."},
                                                       {"/Log.csv", "/"},
                                                       {"/tmp/\xC8\xE7\xEC/Log.csv", "/tmp/\xC8\xE7\xEC"},
                                                       {"runs/Log.csv", "runs"},
                                                       {"runs/", "runs"}};
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(file_names::folderOf(path), folder) << path.constData();
}

// A name from the command line as a message shows it: nothing lost, nothing a terminal acts on.
TEST(FileNames, VisibleKeepsEveryByteAndShowsControls) {
    const struct {
        std::string_view bytes;
        const char* shown;
    } rows[] = {
        {"Log_1.csv", "Log_1.csv"},
        {"\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.csv",
         "\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.csv"},
        {"\xFF\xFE.csv", "\\xFF\\xFE.csv"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1B[31m\x7F"sv, "\\x1B[31m\\x7F"},
        {"nul\0"sv, "nul\\x00"},
        // C1 controls, as UTF-8
        {"\xC2\x9B", "\\x9B"},
        // A backslash written out would make \xFF ambiguous
        {"a\\xFF", "a\\\\xFF"},
        // A right-to-left override would turn the rest of the line round; a line separator
        // and a zero-width joiner would break or hide it.
        {"a\u202Ecba", "a\\u202Ecba"},
        {"a\u2028b\u200Dc", "a\\u2028b\\u200Dc"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(file_names::visible(file_names::decode(bytesOf(row.bytes))), QString::fromUtf8(row.shown))
            << row.shown;
}

TEST(FileNames, DecodeValidUtf8AsQtDoes) {
    const QByteArray utf8 = "/home/lab/Измерения 2013/Ёж";
    EXPECT_EQ(file_names::decode(utf8), QString::fromUtf8(utf8));
}

struct DirectoryCase {
    const char* name;
    std::string_view executable;
    std::string_view directory;
};

void PrintTo(const DirectoryCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramDirectory : public ::testing::TestWithParam<DirectoryCase> {};

// The folder comes from the link to the executable, as bytes, whatever their encoding.
TEST_P(ProgramDirectory, IsTheExecutablesFolderAsItsBytes) {
    QTemporaryDir links;
    const QByteArray link = QFile::encodeName(links.filePath("exe"));
    ASSERT_EQ(::symlink(bytesOf(GetParam().executable).constData(), link.constData()), 0);
    EXPECT_EQ(file_names::encode(programDirectory(link.constData())), bytesOf(GetParam().directory));
}

const DirectoryCase directoryCases[] = {
    {"Plain", "/opt/kestrova/kestrova", "/opt/kestrova"},
    {"Windows1251Folder", "/tmp/\xC8\xE7\xEC/kestrova", "/tmp/\xC8\xE7\xEC"},
    {"FolderWithABlank", "/home/lab/Lab Tools/kestrova", "/home/lab/Lab Tools"},
    {"RootKeepsItsSeparator", "/kestrova", "/"},
    {"ARelativeTargetIsNoFolder", "kestrova", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramDirectory, ::testing::ValuesIn(directoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramDirectory, IsEmptyWithoutTheLinkAndRightForThisProgram) {
    EXPECT_TRUE(programDirectory("/nonexistent/exe").isEmpty());
    const QString own = programDirectory();
    EXPECT_FALSE(own.isEmpty());
    EXPECT_TRUE(QFile::exists(own + QStringLiteral("/file_names_test")));
}

} // namespace
} // namespace kestrova
