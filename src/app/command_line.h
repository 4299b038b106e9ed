#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kestrova {

// What the command line asks for. Qt has taken its own options (-platform, -style, ...) out of
// the arguments by then; anything else that is not one of these is refused.
enum class CommandAction { StartProgram, ShowHelp, ShowVersion, RegisterApp, UnregisterApp, Refuse };

struct CommandRequest {
    CommandAction action = CommandAction::StartProgram;
    QString refusal; // the line that says why, for Refuse
};

// arguments: as QCoreApplication::arguments() gives them, the program's name first.
CommandRequest parseCommandLine(const QStringList& arguments);

// Carries out what the command line asks for, printing to the standard streams. Returns the exit
// status, or nothing when the program is to start. An option that cannot be carried out ends with
// status 1, a refused command line with status 2.
std::optional<int> carryOutCommandLine(const QStringList& arguments);

} // namespace kestrova
