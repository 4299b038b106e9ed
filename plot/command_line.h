#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace kestrova::plot {

// kestrova-plot [FILE...]
// kestrova-plot [--png OUT.png] [--svg OUT.svg] [--pdf OUT.pdf] [--size WxH] [--lanes] [--by-start] FILE...,
// at least one of the pictures
struct CommandLine {
    enum class Mode { Window, Batch, Help, Version, Wrong };

    Mode mode = Mode::Window;
    QList<QByteArray> files; // as given: a path need not be valid UTF-8
    QByteArray pngPath;
    QByteArray svgPath;
    QByteArray pdfPath;
    QSize size{1000, 600};
    bool sizeGiven = false;
    bool lanes = false;   // one lane per trace
    bool byStart = false; // files aligned by their start times
    QString wrong;        // what is wrong with a Wrong command line

    // The longest side of a picture, in pixels.
    static constexpr int LargestSide = 20000;

    static CommandLine parse(int argc, const char* const* argv);
    static QString usage();
    static QString versionText();
};

} // namespace kestrova::plot
