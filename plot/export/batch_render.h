#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QSize>
#include <QString>
#include <functional>

namespace kestrova::plot {

// What to draw without a window: the files, and each picture asked for (an empty path for one
// that is not).
struct BatchRequest {
    // The longest side of a picture, in pixels.
    static constexpr int LargestSide = 20000;

    QList<QByteArray> files; // as given: a path need not be valid UTF-8
    QByteArray pngPath;
    QByteArray svgPath;
    QByteArray pdfPath;
    QSize size{1000, 600};
    bool sizeGiven = false;
    bool lanes = false;   // one lane per trace
    bool byStart = false; // files aligned by their start times
};

// Draws the files into the requested pictures without a window. Returns the exit code: 0 when
// every picture was written, 1 when a file or a picture failed, 2 for a picture that is one of
// the files, each failure reported as one line through report().
int renderBatch(const BatchRequest& request, const QLocale& locale,
                const std::function<void(const QString&)>& report);

} // namespace kestrova::plot
