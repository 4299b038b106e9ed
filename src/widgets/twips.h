#pragma once

#include <QRect>
#include <cmath>

namespace kestrova {

// Window designs are given in twips, 1/1440 inch: 15 to a pixel at 96 dots per inch. Scaling
// follows the screen's logical resolution, so layouts keep their proportions on large fonts.
class Twips {
public:
    explicit Twips(double logicalDpi = 96.0) : pixelsPerTwip_(logicalDpi / 1440.0) {}

    int toPixels(double twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwip_)); }
    double fromPixels(int pixels) const { return pixels / pixelsPerTwip_; }
    QRect rect(int left, int top, int width, int height) const {
        return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
    }

private:
    double pixelsPerTwip_;
};

} // namespace kestrova
