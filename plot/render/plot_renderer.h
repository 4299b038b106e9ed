#pragma once

#include "axis_ticks.h"
#include "decimation.h"
#include "lane_layout.h"
#include "plot_picture.h"

#include <QFont>
#include <QHash>
#include <QLocale>
#include <QRectF>
#include <QStaticText>
#include <QStringList>
#include <optional>

class QPainter;

namespace kestrova::plot {

// Draws the plot: the title, a legend when there is more than one trace, lanes with value axes
// at round ticks in the user's locale and a light grid, a shared time axis, the readings of each
// trace joined by a line, broken at gaps, decimated to the pixel columns and marked when they
// are few, and the cursors. A lane of its own names its trace in a band above it. Lanes of one
// unit one under the other share their axis title, or take the unit alone where the title
// does not fit. In a picture that scrolls, a legend of more rows than a quarter of the height
// shows some of them, lanes too low for two tick labels each show as many as fit: the picture
// says which, and its legendRow and firstLane scroll them.
class PlotRenderer {
public:
    struct ValueAxis {
        QString unit;
        double low = 0;
        double high = 1;
        AxisTicks ticks;
        QStringList labels;
    };
    struct Lane {
        QRectF area;
        QRectF nameArea; // the band above a lane of its own that names its trace; null otherwise
        LaneContent content;
        ValueAxis left;
        ValueAxis right; // only with content.hasRightAxis()

        double yOf(const ValueAxis& axis, double value) const;
    };
    struct LegendEntry {
        QRectF rect;
        int trace = 0;
    };

    // Where everything goes, worked out before drawing; the widget maps the mouse with it.
    struct Layout {
        QRectF area;
        QRectF plotArea; // all lanes
        TimeRange timeRange;
        QString title;
        AxisTicks timeTicks;
        QStringList timeLabels;
        std::vector<Lane> lanes; // those on show
        int laneCount = 0;       // of all visible traces, on show or not
        int firstLane = 0;
        std::vector<LegendEntry> legend; // the entries on show
        QRectF legendArea;
        int legendRows = 0;
        int legendFirstRow = 0;
        int legendRowsShown = 0;
        bool marksReadings = false; // few enough readings in view to mark each

        double xOf(double seconds) const;
        double timeAt(double x) const;
        // The trace of the legend entry at the point, -1 for none.
        int legendEntryAt(QPointF point) const;
        // The lane and axis a trace is drawn in; null when it is hidden.
        const Lane* laneOf(int trace, const ValueAxis** axis) const;
    };

    PlotRenderer(const QLocale& locale, const QFont& font);

    Layout layout(const PlotPicture& picture, const QRectF& area) const;
    // How many points and marks paint() draws of the traces: what a vector picture's size and
    // the memory to make it grow with.
    qsizetype pointsToDraw(const PlotPicture& picture, const QRectF& area) const;
    // The height from this size's on, up to the largest, at which every lane of the picture
    // shows and the lanes keep at least half the size's height beside a whole legend.
    int heightShowingAll(const PlotPicture& picture, QSize size, int largest) const;
    // Only the traces' points that reach into the columns of exposed are drawn when it is
    // given: a repaint of new readings then costs their stretch alone.
    void paint(QPainter& painter, const PlotPicture& picture, const QRectF& area,
               const std::optional<QRectF>& exposed = std::nullopt) const;

    static QString timeAxisTitle();
    // Which legend rows and which lanes are on show, counted from 1.
    static QString legendRowsText(int first, int last, int rows);
    static QString lanesText(int first, int last, int lanes);
    static QString valueAxisTitle(const QString& unit);
    // The title where the whole one does not fit: the unit alone.
    static QString shortValueAxisTitle(const QString& unit);

private:
    ValueAxis valueAxis(const PlotPicture& picture, const std::vector<int>& traces, const QString& unit,
                        double height) const;
    // Lays out the legend, when the picture has one, below the title: where the lanes begin.
    double layOutLegendBelowTitle(const PlotPicture& picture, Layout& layout) const;
    void layOutLegend(const PlotPicture& picture, Layout& layout, double top, int mostRows) const;
    void paintLegend(QPainter& painter, const PlotPicture& picture, const Layout& layout) const;
    void paintAxes(QPainter& painter, const PlotPicture& picture, const Layout& layout) const;
    void paintAxisTitles(QPainter& painter, const Layout& layout) const;
    void paintAxisTitle(QPainter& painter, const QString& unit, double x, const QRectF& span,
                        bool right) const;
    void paintTraces(QPainter& painter, const PlotPicture& picture, const Layout& layout,
                     const std::optional<QRectF>& exposed) const;
    void paintCursors(QPainter& painter, const PlotPicture& picture, const Layout& layout) const;
    QString title(const PlotPicture& picture) const;
    void drawLabel(QPainter& painter, const QString& text, QPointF anchor, Qt::Alignment alignment) const;

    QLocale locale_;
    QFont font_;
    // Labels keep their glyph layout from one repaint to the next: laying text out anew was the
    // larger part of a repaint while following a measurement.
    mutable QHash<QString, QStaticText> labels_;
    // One for each trace of the picture, by its place.
    mutable std::vector<Decimator> decimators_;
};

} // namespace kestrova::plot
