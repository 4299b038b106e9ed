#include "image_export.h"

#include "platform/error_texts.h"
#include "platform/file_names.h"
#include "platform/whole_file_replacement.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace kestrova::plot {

std::optional<ImageKind> imageKindOf(QByteArrayView path) {
    const auto endsWith = [path](QByteArrayView suffix) {
        return path.size() > suffix.size() &&
               path.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
    };
    if (endsWith(".png"))
        return ImageKind::Png;
    if (endsWith(".svg"))
        return ImageKind::Svg;
    if (endsWith(".pdf"))
        return ImageKind::Pdf;
    return std::nullopt;
}

bool isSameFile(const QByteArray& one, const QByteArray& other) {
    struct stat a {};
    struct stat b {};
    return ::stat(one.constData(), &a) == 0 && ::stat(other.constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

namespace {

// Paints the picture on the device and ends the painter: false when that failed. When memory
// runs out on the way, the painter's destructor would end it again and throw once more, which
// ends the program; so the painter and its device are left to the program's end then, and the
// exception goes on.
template <typename Device>
bool paintOn(std::unique_ptr<Device>& device, const PlotPicture& picture, const PlotRenderer& renderer,
             const QRectF& area) {
    auto painter = std::make_unique<QPainter>();
    try {
        if (!painter->begin(device.get()))
            return false;
        renderer.paint(*painter, picture, area);
        return painter->end();
    } catch (const std::bad_alloc&) {
        Q_UNUSED(painter.release());
        Q_UNUSED(device.release());
        throw;
    }
}

} // namespace

// The picture is encoded in memory and then written whole with every write checked: a write
// error is ours to report in one line, not the encoder's to print.
QString saveImage(const QByteArray& path, ImageKind kind, QSize size, const PlotPicture& shown,
                  const PlotRenderer& renderer) {
    PlotPicture picture = shown;
    picture.scrolls = false;
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const auto outOfMemory = [size] {
        return QStringLiteral("не хватает памяти для рисунка %1x%2").arg(size.width()).arg(size.height());
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Qt's vector engines do not check every allocation they make while painting: a failed one
    // can crash the program rather than throw. So the room they take is asked for before.
    constexpr qsizetype VectorBytesPerPoint = 300;
    if (kind != ImageKind::Png) {
        const auto room = std::size_t(renderer.pointsToDraw(picture, area) * VectorBytesPerPoint);
        if (!std::unique_ptr<char[]>(new (std::nothrow) char[room]))
            return outOfMemory();
    }
    try {
        buffer.open(QIODevice::WriteOnly);
        if (kind == ImageKind::Png) {
            auto image = std::make_unique<QImage>(size, QImage::Format_RGB32);
            // A painter on an image that could not be made only fills stderr with warnings.
            if (image->isNull())
                return outOfMemory();
            if (!paintOn(image, picture, renderer, area) || !image->save(&buffer, "PNG"))
                return outOfMemory();
        } else if (kind == ImageKind::Pdf) {
            // One page the picture's size, a point to a pixel, so it looks as on the screen.
            auto pdf = std::make_unique<QPdfWriter>(&buffer);
            pdf->setTitle(picture.heading);
            pdf->setCreator(QStringLiteral("kestrova-plot"));
            pdf->setResolution(72);
            pdf->setPageMargins(QMarginsF());
            pdf->setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
            if (!paintOn(pdf, picture, renderer, area))
                return outOfMemory();
        } else {
            auto svg = std::make_unique<QSvgGenerator>();
            svg->setOutputDevice(&buffer);
            svg->setSize(size);
            svg->setViewBox(area);
            svg->setTitle(picture.heading);
            if (!paintOn(svg, picture, renderer, area))
                return outOfMemory();
        }
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    if (const int error = whole_file::replace(path, bytes); error != 0)
        return QStringLiteral("не удалось записать файл «%1»: %2")
            .arg(file_names::displayPath(path), errorText(error));
    return {};
}

} // namespace kestrova::plot
