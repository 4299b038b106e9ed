#pragma once

#include "batch_render.h"

#include <QString>

namespace kestrova::plot {

// kestrova-plot [FILE...]
// kestrova-plot [--png OUT.png] [--svg OUT.svg] [--pdf OUT.pdf] [--size WxH] [--lanes] [--by-start] FILE...,
// at least one of the pictures
struct CommandLine {
    enum class Mode { Window, Batch, Help, Version, Wrong };

    Mode mode = Mode::Window;
    // The files and the pictures asked for; the window takes only the files.
    BatchRequest request;
    QString wrong; // what is wrong with a Wrong command line

    static CommandLine parse(int argc, const char* const* argv);
    static QString usage();
    static QString versionText();
};

} // namespace kestrova::plot
