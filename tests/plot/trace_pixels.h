#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace kestrova::plot::testing {

// Whether the pixel is the trace's colour laid over white, at a third of its strength or more,
// as the edge of an antialiased line is; the grid, frame and texts are grey or black.
inline bool isTracePixel(QRgb pixel, const QColor& color) {
    const int channels[][2] = {
        {qRed(pixel), color.red()}, {qGreen(pixel), color.green()}, {qBlue(pixel), color.blue()}};
    // The strength, from the channel the colour takes furthest from white.
    int widest = 0;
    for (int k = 1; k < 3; ++k)
        if (channels[k][1] < channels[widest][1])
            widest = k;
    const double strength = double(255 - channels[widest][0]) / double(255 - channels[widest][1]);
    if (strength < 0.33 || strength > 1.15)
        return false;
    for (const auto& [got, pure] : channels)
        if (std::abs(got - (255 - strength * (255 - pure))) > 30)
            return false;
    return true;
}

// How many pixels of the area are the trace's colour.
inline int tracePixels(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            count += isTracePixel(image.pixel(x, y), color);
    return count;
}

} // namespace kestrova::plot::testing
