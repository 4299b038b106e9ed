#pragma once

#include "plot_picture.h"
#include "plot_renderer.h"

#include <QSize>
#include <QString>
#include <optional>

namespace kestrova::plot {

enum class ImageKind { Png, Svg, Pdf };

// By the name's suffix, ".png", ".svg" or ".pdf" in any case; nullopt for any other.
std::optional<ImageKind> imageKindOf(const QString& path);

// Draws the picture into a new file; an empty text when it worked, else what went wrong.
QString saveImage(const QString& path, ImageKind kind, QSize size, const PlotPicture& picture,
                  const PlotRenderer& renderer);

} // namespace kestrova::plot
