#pragma once

#include "batch_render.h"

#include <QString>

namespace kestrova::plot {

// kestrova-plot [FILE...]
// kestrova-plot [--png OUT.png] [--svg OUT.svg] [--pdf OUT.pdf] [--size WxH] [--lanes] [--by-start] FILE...,
// at least one of the pictures; options in the GNU form (--png=OUT.png, "--" before a file
// whose name starts with "-")
struct CommandLine {
    enum class Mode { Window, Batch, Help, Version, Wrong };

    Mode mode = Mode::Window;
    // The files and the pictures asked for; the window takes only the files.
    BatchRequest request;
    QString wrong; // what is wrong with a Wrong command line

    static CommandLine parse(int argc, const char* const* argv);
    // Whether a picture is asked for, before Qt has taken out its own options (-platform, ...),
    // which the command line's reading would refuse.
    static bool asksForPicture(int argc, const char* const* argv);
    static QString usage();
    static QString versionText();
};

} // namespace kestrova::plot
