#pragma once

namespace kestrova::logger {

constexpr int DoneStatus = 0;
constexpr int FailedStatus = 1;
constexpr int WrongCommandLineStatus = 2;
constexpr int ScansLostStatus = 3;

// kestrova-log from its command line to its exit status. A QCoreApplication must exist.
int runLogProgram(int argc, const char* const* argv);

} // namespace kestrova::logger
