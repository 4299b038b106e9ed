/*
 * Draws one plot picture into a PNG, SVG or PDF file. The same renderer draws each kind over the
 * same area, so the branches differ only in the paint device and in how its bytes reach the file.
 * The kind is passed in rather than taken from the path, and a failure comes back as a text naming
 * the path.
 */
#include "image_export.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace kestrova::plot {

std::optional<ImageKind> imageKindOf(const QString& path) {
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return ImageKind::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return ImageKind::Svg;
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return ImageKind::Pdf;
    return std::nullopt;
}

QString saveImage(const QString& path, ImageKind kind, QSize size, const PlotPicture& picture,
                  const PlotRenderer& renderer) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("не удалось создать файл «%1»").arg(path);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    bool written = true;
    if (kind == ImageKind::Png) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        renderer.paint(painter, picture, area);
        painter.end();
        written = image.save(&file, "PNG");
    } else if (kind == ImageKind::Pdf) {
        // One page the picture's size, a point to a pixel, so it looks as on the screen.
        QPdfWriter pdf(&file);
        pdf.setTitle(picture.heading);
        pdf.setCreator(QStringLiteral("kestrova-plot"));
        // At 72 dots per inch one device unit is one point, so an area of 800 by 600 exactly fills
        // a page of 800 by 600 points.
        pdf.setResolution(72);
        pdf.setPageMargins(QMarginsF());
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        QPainter painter(&pdf);
        renderer.paint(painter, picture, area);
        written = painter.end();
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(area);
        svg.setTitle(picture.heading);
        QPainter painter(&svg);
        renderer.paint(painter, picture, area);
        written = painter.end();
    }
    file.close();
    // QFile buffers its writes, so the last bytes may reach the disk only in close(); that is why
    // the error is read after it.
    if (!written || file.error() != QFileDevice::NoError)
        return QStringLiteral("не удалось записать файл «%1»").arg(path);
    return {};
}

} // namespace kestrova::plot
