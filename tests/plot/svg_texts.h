#pragma once

#include "plot_renderer.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace kestrova::plot::testing {

// The texts of an SVG picture, in the order drawn. A text may come in pieces, one for each font
// its characters need ("°" has its own).
inline QStringList svgTexts(const QByteArray& svg) {
    QStringList texts;
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    for (const auto& match : text.globalMatch(QString::fromUtf8(svg)))
        texts << match.captured(1);
    return texts;
}

// The texts of the picture painted as an SVG of this size.
inline QStringList paintedTexts(const PlotRenderer& renderer, const PlotPicture& picture, QSize size) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        QPainter painter(&svg);
        renderer.paint(painter, picture, QRectF(0, 0, size.width(), size.height()));
    }
    return svgTexts(buffer.data());
}

} // namespace kestrova::plot::testing
