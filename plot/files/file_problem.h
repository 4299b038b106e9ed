#pragma once

#include "log_format/log_description.h"

namespace kestrova::plot {

// Why a file's readings cannot be read (any more).
enum class FileProblem {
    None,
    Missing,
    NotAFile,
    NoAccess,
    ReadError,
    OutOfMemory,
    UnknownLogVersion,
    BadLogHeader,
    NotSinglesWav, // a WAV file with our chunk but values of another encoding
    TooManyScans   // the last
};

// Why a log's header cannot be taken, as the plot says it.
constexpr FileProblem problemOf(log_format::HeaderProblem problem) {
    switch (problem) {
    case log_format::HeaderProblem::None:
        return FileProblem::None;
    case log_format::HeaderProblem::UnknownVersion:
        return FileProblem::UnknownLogVersion;
    case log_format::HeaderProblem::Unreadable:
        return FileProblem::BadLogHeader;
    }
    return FileProblem::BadLogHeader;
}

} // namespace kestrova::plot
