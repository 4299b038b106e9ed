#pragma once

#include "axis_ticks.h"
#include "decimation.h"
#include "plot_picture.h"

#include <QFont>
#include <QHash>
#include <QLocale>
#include <QRectF>
#include <QStaticText>
#include <QStringList>

class QPainter;

namespace kestrova::plot {

// Draws the plot: the title, axes with round ticks in the user's locale, a light grid, the
// readings joined by a line, decimated to the pixel columns, and marked when they are few.
class PlotRenderer {
public:
    // Where everything goes, worked out before drawing; the widget maps the mouse with it.
    struct Layout {
        QRectF area;
        QRectF plotArea;
        TimeRange timeRange;
        QString title;
        double valueLow = 0;
        double valueHigh = 1;
        AxisTicks timeTicks;
        AxisTicks valueTicks;
        QStringList timeLabels;
        QStringList valueLabels;
        bool marksReadings = false; // few enough readings in view to mark each

        double xOf(double seconds) const;
        double yOf(double value) const;
        double timeAt(double x) const;
    };

    PlotRenderer(const QLocale& locale, const QFont& font);

    Layout layout(const PlotPicture& picture, const QRectF& area) const;
    void paint(QPainter& painter, const PlotPicture& picture, const QRectF& area) const;

    static QString timeAxisTitle();
    static QString valueAxisTitle();

private:
    void paintAxes(QPainter& painter, const Layout& layout) const;
    void paintReadings(QPainter& painter, const PlotPicture& picture, const Layout& layout) const;
    QString title(const PlotPicture& picture) const;
    void drawLabel(QPainter& painter, const QString& text, QPointF anchor, Qt::Alignment alignment) const;

    QLocale locale_;
    QFont font_;
    // Labels keep their glyph layout from one repaint to the next: laying text out anew was the
    // larger part of a repaint while following a measurement.
    mutable QHash<QString, QStaticText> labels_;
    mutable Decimator decimator_;
};

} // namespace kestrova::plot
