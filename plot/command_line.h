#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace kestrova::plot {

// kestrova-plot [FILE]
// kestrova-plot --png OUT.png [--svg OUT.svg] [--size WxH] FILE
struct CommandLine {
    enum class Mode { Window, Batch, Help, Wrong };

    Mode mode = Mode::Window;
    QByteArray file; // as given: a path need not be valid UTF-8
    QByteArray pngPath;
    QByteArray svgPath;
    QSize size{1000, 600};
    QString wrong; // what is wrong with a Wrong command line

    static CommandLine parse(int argc, const char* const* argv);
    static QString usage();
};

} // namespace kestrova::plot
