#pragma once

#include "axis_ticks.h"
#include "plot_picture.h"

#include <QFont>
#include <QLocale>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace kestrova::plot {

// Draws the plot: the title, axes with round ticks in the user's locale, a light grid, the
// readings joined by a line, decimated to the pixel columns, and marked when they are few.
class PlotRenderer {
public:
    // Where everything goes, worked out before drawing; the widget maps the mouse with it.
    struct Layout {
        QRectF plotArea;
        TimeRange timeRange;
        QString title;
        double valueLow = 0;
        double valueHigh = 1;
        AxisTicks timeTicks;
        AxisTicks valueTicks;
        QStringList timeLabels;
        QStringList valueLabels;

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

    QLocale locale_;
    QFont font_;
};

} // namespace kestrova::plot
