#pragma once

#include "plot_picture.h"
#include "plot_renderer.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

namespace kestrova::plot {

enum class ImageKind { Png, Svg, Pdf };

// By the name's suffix, ".png", ".svg" or ".pdf" in any case; nullopt for any other.
std::optional<ImageKind> imageKindOf(QByteArrayView path);

// Whether both paths name one existing file (the same device and inode), by whatever names.
bool isSameFile(const QByteArray& one, const QByteArray& other);

// Draws the picture into the file, a path in bytes, as a picture that does not scroll (its whole
// legend). An existing file is replaced whole, as the settings file is, so a failure leaves it
// as it was; no part of a picture is ever left behind.
// An empty text when it worked, else what went wrong.
QString saveImage(const QByteArray& path, ImageKind kind, QSize size, const PlotPicture& shown,
                  const PlotRenderer& renderer);

} // namespace kestrova::plot
