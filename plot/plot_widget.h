#pragma once

#include "plot_picture.h"
#include "plot_renderer.h"
#include "plot_view.h"
#include "result_follower.h"

#include <QWidget>

namespace kestrova::plot {

// The plot of the followed file. The wheel zooms the time axis around the pointer, dragging
// pans it, a double click or Home shows everything again; + and - zoom, the arrows pan, End
// goes to the newest reading and follows the new ones again.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    PlotWidget(const ResultFollower& follower, PlotView& view, const QLocale& locale,
               QWidget* parent = nullptr);

    PlotPicture picture() const;
    // Repaints after the followed file changed: when readings were only added and the axes stay
    // as they are, just the title and the stretch of the new readings.
    void showFollowed();
    const PlotRenderer& renderer() const { return renderer_; }
    // Where the last paint put the plot area.
    const PlotRenderer::Layout& lastLayout() const { return layout_; }

signals:
    // The user zoomed or panned.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void zoomAt(double factor, double x);
    void panByPixels(double pixels);

    const ResultFollower& follower_;
    PlotView& view_;
    PlotRenderer renderer_;
    PlotRenderer::Layout layout_;
    // What the last full picture held.
    qsizetype paintedSize_ = 0;
    int paintedRevision_ = -1;
    double dragX_ = 0;
    bool dragging_ = false;
};

} // namespace kestrova::plot
