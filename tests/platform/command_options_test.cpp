#include "platform/command_options.h"
#include "support/printing.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace kestrova::command_options {
namespace {

enum class Key { Quiet, Channels, Rate };

constexpr Option<Key> Options[] = {
    {Key::Quiet, 'q', "quiet", false},
    {Key::Channels, 'c', "channels", true},
    {Key::Rate, 0, "rate", true},
};

struct Read {
    QStringList arguments; // each "--name=value" as the reader gave it, an operand as "«bytes»"
    QString wrong;
};

Read readAll(std::vector<const char*> line) {
    line.insert(line.begin(), "program");
    ArgumentReader<Key> reader(int(line.size()), line.data(), Options);
    Read read;
    while (const auto argument = reader.next())
        read.arguments << (argument->option ? shown(argument->option->longName) + u'=' : QString()) +
                              QStringLiteral("«%1»").arg(QString::fromUtf8(argument->value));
    read.wrong = reader.wrong();
    EXPECT_FALSE(reader.next()) << "an argument after the end or after a wrong one";
    return read;
}

TEST(CommandOptions, ReadsShortLongBundledAndSeparateForms) {
    const struct {
        std::vector<const char*> line;
        QStringList arguments;
    } rows[] = {
        {{"-q", "--quiet"}, {"--quiet=«»", "--quiet=«»"}},
        {{"-c0,1", "-c", "2", "--channels=3", "--channels", "4"},
         {"--channels=«0,1»", "--channels=«2»", "--channels=«3»", "--channels=«4»"}},
        // A bundle's option that takes a value takes the rest of it, or the next argument.
        {{"-qc5", "-qc", "6", "-cq"},
         {"--quiet=«»", "--channels=«5»", "--quiet=«»", "--channels=«6»", "--channels=«q»"}},
        // The value is whatever follows, an empty one, one with "=" or one that looks like an option.
        {{"--rate=", "--rate=a=b", "--rate", "--quiet"}, {"--rate=«»", "--rate=«a=b»", "--rate=«--quiet»"}},
        {{"file", "-", "--", "-q", "--rate=1", "--"}, {"«file»", "«-»", "«-q»", "«--rate=1»", "«--»"}},
        {{""}, {"«»"}},
    };
    for (const auto& row : rows) {
        const Read read = readAll(row.line);
        EXPECT_EQ(read.arguments.join(u' '), row.arguments.join(u' '));
        EXPECT_EQ(read.wrong, QString());
    }
}

// The first argument of a wrong form ends the reading: the arguments before it were read, none after.
TEST(CommandOptions, StopsAtTheFirstWrongArgumentAndSaysWhatIsWrong) {
    const struct {
        std::vector<const char*> line;
        QStringList arguments;
        const char* wrong;
    } rows[] = {
        {{"-q", "--bogus", "file"}, {"--quiet=«»"}, "неизвестный ключ --bogus"},
        {{"--bogus=1"}, {}, "неизвестный ключ --bogus"},
        // No abbreviations: an option is named whole.
        {{"--chan", "1"}, {}, "неизвестный ключ --chan"},
        {{"-qx", "-q"}, {"--quiet=«»"}, "неизвестный ключ -x"},
        {{"--quiet=1"}, {}, "ключ --quiet не принимает значения"},
        {{"--rate"}, {}, "после --rate нужно значение"},
        {{"-q", "-c"}, {"--quiet=«»"}, "после --channels нужно значение"},
        // Whatever a terminal would act on is written out.
        {{"--bogus\x1B[2J"}, {}, "неизвестный ключ --bogus\\x1B[2J"},
        {{"-\x07"}, {}, "неизвестный ключ -\\x07"},
    };
    for (const auto& row : rows) {
        const Read read = readAll(row.line);
        EXPECT_EQ(read.arguments.join(u' '), row.arguments.join(u' ')) << row.wrong;
        EXPECT_EQ(read.wrong, QString::fromUtf8(row.wrong));
    }
}

} // namespace
} // namespace kestrova::command_options
