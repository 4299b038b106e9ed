/*
 * Shows the followed readings and turns the wheel, drags and keys into changes of the view it is
 * given. Painting keeps the layout it used, with the series' size and revision. Input handlers
 * convert pixels to time with that kept layout, and showFollowed compares it with a fresh one to
 * repaint as little as it can. A change to the view is followed by a full update and viewChanged.
 */
#include "plot_widget.h"

#include "plot_texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace kestrova::plot {
namespace {

// One notch of the wheel shows 80 % of the time span, or 125 %.
constexpr double ZoomPerNotch = 0.8;
constexpr double PanShareForArrow = 0.1;

} // namespace

PlotWidget::PlotWidget(const ResultFollower& follower, PlotView& view, const QLocale& locale, QWidget* parent)
    : QWidget(parent), follower_(follower), view_(view), renderer_(locale, font()) {
    setObjectName(QStringLiteral("plot"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves the background uncleared, which works because the renderer fills the whole
    // area with white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(320, 200);
}

// The picture refers to the follower's series instead of holding its own, so it is built anew for
// each use. Without a reader the file name is empty, and the title says there is no file.
PlotPicture PlotWidget::picture() const {
    const ResultFileReader* reader = follower_.reader();
    return PlotPicture{follower_.series(), view_.range(follower_.series()),
                       reader ? fileNameOf(reader->path()) : QString(),
                       reader ? reader->valueFormat() : ValueFormat(), emptyPlotMessage(follower_)};
}

void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PlotPicture shown = picture();
    // The renderer works out a layout of its own while painting; this one is kept for the handlers
    // and for showFollowed.
    layout_ = renderer_.layout(shown, rect());
    renderer_.paint(painter, shown, rect());
    paintedSize_ = shown.series.size();
    paintedRevision_ = shown.series.revision();
}

void PlotWidget::showFollowed() {
    const ReadingSeries& series = follower_.series();
    const PlotRenderer::Layout next = renderer_.layout(picture(), rect());
    const bool sameAxes =
        next.plotArea == layout_.plotArea && next.timeRange.first == layout_.timeRange.first &&
        next.timeRange.last == layout_.timeRange.last && next.valueLow == layout_.valueLow &&
        next.valueHigh == layout_.valueHigh && next.marksReadings == layout_.marksReadings;
    // A partial repaint is right only if the axes stay put and readings were merely appended. When
    // nothing was painted before, the plot area showed a message without axes, so it has to be
    // redrawn whole.
    if (!sameAxes || paintedSize_ == 0 || series.revision() != paintedRevision_ ||
        series.size() < paintedSize_)
        return update();
    // The title gives the number of readings and their statistics, so its strip is repainted even
    // if the line has not grown.
    QRegion changed(0, 0, width(), static_cast<int>(std::ceil(next.plotArea.top())));
    // With 100 readings painted and 103 held, the strip runs from index 98 to the last reading;
    // with one painted, it starts at index 0.
    if (series.size() > paintedSize_) {
        // From the reading before the last one painted to the newest: the line's last stroke is
        // drawn a little differently once another one follows it. The margin holds the line's
        // antialiasing and a marker.
        const double from = next.xOf(series.timeAt(std::max<qsizetype>(paintedSize_ - 2, 0)));
        const double to = next.xOf(series.lastTime());
        const double margin = 4;
        changed += QRectF(QPointF(std::min(from, to) - margin, next.plotArea.top()),
                          QPointF(std::max(from, to) + margin, next.plotArea.bottom()))
                       .toAlignedRect();
    }
    update(changed);
}

void PlotWidget::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units. A fine wheel sending 60 gives half a notch and a factor of about
    // 0.894, so two such events zoom by the same 0.8 as one full notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomAt(std::pow(ZoomPerNotch, notches), event->position().x());
    event->accept();
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragX_ = event->position().x();
    setCursor(Qt::ClosedHandCursor);
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    // Dragging right by 30 pixels pans by -30, to earlier times, so the line moves with the
    // pointer. Moving dragX_ along afterwards makes the next event pan by the new distance only.
    panByPixels(dragX_ - event->position().x());
    dragX_ = event->position().x();
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

// The second press of a double click arrives here and not in mousePressEvent, so it starts no
// drag.
void PlotWidget::mouseDoubleClickEvent(QMouseEvent*) {
    view_.fitAll();
    update();
    emit viewChanged();
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
    const double middle = layout_.plotArea.center().x();
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so this zooms in without Shift.
    case Qt::Key_Equal:
        return zoomAt(ZoomPerNotch, middle);
    case Qt::Key_Minus:
        return zoomAt(1 / ZoomPerNotch, middle);
    case Qt::Key_Left:
        return panByPixels(-layout_.plotArea.width() * PanShareForArrow);
    case Qt::Key_Right:
        return panByPixels(layout_.plotArea.width() * PanShareForArrow);
    case Qt::Key_End:
        if (follower_.series().empty())
            return;
        // This does nothing while the view fits all readings; otherwise the window keeps its span
        // and ends at the newest one.
        view_.showNewest(follower_.series());
        update();
        emit viewChanged();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Before the first paint the kept layout has no width, and converting a pixel to a time would
// divide by zero.
void PlotWidget::zoomAt(double factor, double x) {
    if (follower_.series().empty() || layout_.plotArea.width() <= 0)
        return;
    // Over the axis labels the nearest plot edge becomes the anchor, the time that keeps its
    // place. Zooming 0 to 10 s by 0.8 around 5 s gives 1 to 9 s.
    const double clamped = std::clamp(x, layout_.plotArea.left(), layout_.plotArea.right());
    view_.zoom(factor, layout_.timeAt(clamped), follower_.series());
    update();
    emit viewChanged();
}

void PlotWidget::panByPixels(double pixels) {
    if (follower_.series().empty() || layout_.plotArea.width() <= 0)
        return;
    // In a plot 600 pixels wide showing 20 s, 60 pixels are 2 s. Panning keeps the span, so
    // several moves before the next paint convert at the same scale.
    view_.pan(pixels / layout_.plotArea.width() * layout_.timeRange.span(), follower_.series());
    update();
    emit viewChanged();
}

} // namespace kestrova::plot
