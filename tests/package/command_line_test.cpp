/*
 * Feeds argument lists to parseCommandLine and compares the action and refusal text it returns
 * with a table. Each row runs as a test of its own, so one failing row does not hide the others.
 * The parser gets a plain QStringList, and the test creates no application object.
 */
#include "app/command_line.h"
#include "support/printing.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace Qt::StringLiterals;
using testing::PrintTo;

// The arguments as they reach the program once Qt has taken out its own.
struct CommandLineCase {
    const char* name;
    // Without the program's own path, which the test puts in front; an empty list is a start with
    // no options.
    QStringList arguments;
    CommandAction action;
    // The whole message, compared exactly. It is empty for accepted lines, so those rows also
    // check that no refusal text comes with them.
    QString refusal;
};
const CommandLineCase CommandLineCases[] = {
    {"no option starts the program", {}, CommandAction::StartProgram, {}},
    {"--help", {u"--help"_s}, CommandAction::ShowHelp, {}},
    {"-h", {u"-h"_s}, CommandAction::ShowHelp, {}},
    {"--version", {u"--version"_s}, CommandAction::ShowVersion, {}},
    {"-v", {u"-v"_s}, CommandAction::ShowVersion, {}},
    {"--register-app", {u"--register-app"_s}, CommandAction::RegisterApp, {}},
    {"--unregister-app", {u"--unregister-app"_s}, CommandAction::UnregisterApp, {}},
    {"the same option twice is one", {u"-v"_s, u"--version"_s}, CommandAction::ShowVersion, {}},

    {"an unknown long option",
     {u"--bogus"_s},
     CommandAction::Refuse,
     u"kestrova: Неизвестный параметр «--bogus». См. kestrova --help."_s},
    {"an unknown single-dash word is one option, not letters",
     {u"-bogus"_s},
     CommandAction::Refuse,
     u"kestrova: Неизвестный параметр «-bogus». См. kestrova --help."_s},
    {"an unknown option with a value is named as typed, without it",
     {u"--frobnicate=1"_s},
     CommandAction::Refuse,
     u"kestrova: Неизвестный параметр «--frobnicate». См. kestrova --help."_s},
    {"a Qt option that Qt did not take, misspelt",
     {u"-platfrom"_s, u"offscreen"_s},
     CommandAction::Refuse,
     u"kestrova: Неизвестный параметр «-platfrom». См. kestrova --help."_s},
    {"a stray argument",
     {u"Result.csv"_s},
     CommandAction::Refuse,
     u"kestrova: Лишний аргумент «Result.csv». См. kestrova --help."_s},
    {"a value for an option that takes none",
     {u"--register-app=yes"_s},
     CommandAction::Refuse,
     u"kestrova: Параметр «--register-app» не принимает значения. См. kestrova --help."_s},
    {"two options",
     {u"--register-app"_s, u"--unregister-app"_s},
     CommandAction::Refuse,
     u"kestrova: Укажите один параметр. См. kestrova --help."_s},
    {"an option after a stray argument",
     {u"x"_s, u"--help"_s},
     CommandAction::Refuse,
     u"kestrova: Лишний аргумент «x». См. kestrova --help."_s},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, IsReadAsAsked) {
    // The path takes index 0, as in QCoreApplication::arguments(): the row "-v" is parsed as
    // {"/lab/kestrova", "-v"}.
    const CommandRequest request = parseCommandLine(QStringList{u"/lab/kestrova"_s} + GetParam().arguments);
    EXPECT_EQ(request.action, GetParam().action) << GetParam().name;
    EXPECT_EQ(request.refusal.toStdString(), GetParam().refusal.toStdString()) << GetParam().name;
}

// GoogleTest needs unique names, and caseName drops punctuation: "--help" gives "Help", "-h" gives
// "H". A new row must therefore differ from the others in its letters or digits, not only in its
// dashes.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(CommandLineCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
