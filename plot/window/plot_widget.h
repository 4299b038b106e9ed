#pragma once

#include "plot_keys.h"
#include "plot_picture.h"
#include "plot_renderer.h"
#include "plot_view.h"
#include "shown_files.h"

#include <QWidget>
#include <optional>

namespace kestrova::plot {

// The plot of the files on show. The wheel zooms the time axis around the pointer, dragging
// pans it, a double click shows everything again. A click on a legend entry hides or shows its
// trace; the wheel over a legend of more rows than fit, or over the value axes of more lanes than
// fit, scrolls them. A click places a cursor, two at most, then moves the nearer one; a cursor is
// dragged by its line. Its keys are those of plotKeys() that no action of the window takes.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    PlotWidget(ShownFiles& files, PlotView& view, const QLocale& locale, QWidget* parent = nullptr);

    PlotPicture picture() const;
    // Repaints after a file changed: when readings were only added and the axes stay as they
    // are, just the title and the stretch of the new readings.
    void showFollowed();
    const PlotRenderer& renderer() const { return renderer_; }
    // Where the last paint put the plot area.
    const PlotRenderer::Layout& lastLayout() const { return layout_; }

    void setArrangement(TraceArrangement arrangement);
    // Both cursors at a third and two thirds of the view, or none.
    void setCursorsShown(bool shown);
    const std::vector<double>& cursors() const { return cursors_; }
    void placeCursor(double seconds);
    void toggleTrace(int n);
    void showAllTraces();

    // The readout under the pointer and the cursors' measurements, each empty when there is
    // none, from one picture of what is shown.
    struct Measurements {
        QString readout;
        QString cursors;
    };
    Measurements measurements() const;

signals:
    // The user zoomed or panned.
    void viewChanged();
    // The pointer, a cursor or the traces on show changed what measurements() say.
    void measurementsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Does what the key does, when the widget does it rather than a window's action.
    bool run(const KeyBinding& key);
    void showNewest();
    // Whether the axes, the lanes and the legend are laid out as painted.
    static bool sameAxes(const PlotRenderer::Layout& next, const PlotRenderer::Layout& painted);
    // Whether each trace holds the readings of the last full picture, and perhaps more after
    // them; one painted without readings counts as changed once it has some.
    bool onlyReadingsAdded(const PlotPicture& shown) const;
    // The title band and the stretch of the plot that the readings added since reach.
    QRegion newReadingsRegion(const PlotPicture& shown, const PlotRenderer::Layout& next) const;
    void zoomAt(double factor, double x);
    void scrollLegend(int rows);
    void scrollLanes(int lanes);
    void panByPixels(double pixels);
    void moveCursor(std::size_t cursor, double pixels);
    int cursorNear(double x) const;
    void changed();

    ShownFiles& files_;
    PlotView& view_;
    QLocale locale_;
    PlotRenderer renderer_;
    PlotRenderer::Layout layout_;
    TraceArrangement arrangement_ = TraceArrangement::ByUnit;
    std::vector<double> cursors_;
    std::optional<double> pointer_; // the time under the pointer
    int legendRow_ = 0;
    int firstLane_ = 0;
    // What the last full picture held, trace by trace.
    std::vector<qsizetype> paintedSizes_;
    std::vector<int> paintedRevisions_;
    double pressX_ = 0;
    double dragX_ = 0;
    bool dragging_ = false;
    bool moved_ = false;
    int draggedCursor_ = -1;
};

} // namespace kestrova::plot
