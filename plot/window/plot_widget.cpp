/*
 * Draws the traces on a widget and turns mouse, wheel and key input into changes of the view, the
 * cursors and the traces on show. picture() gathers the current state, paintEvent() lays it out
 * and keeps the layout, and the input handlers convert between pixels and seconds with that kept
 * layout, so they work on what was last painted. Handlers change state first, then ask for a
 * repaint and emit a signal so that the window can refresh its texts. When a file grows,
 * showFollowed() compares the new layout and trace sizes with the painted ones to decide whether a
 * partial repaint is enough.
 */
#include "plot_widget.h"

#include "readout_texts.h"
#include "window_texts.h"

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
// A press that moves less than this is a click; a cursor's line is grabbed this near.
constexpr double ClickPixels = 3;
constexpr double GrabPixels = 5;
const QColor pointerColor(150, 150, 150);

} // namespace

// The files and the view are held by reference and must outlive the widget. Dropping the group
// separators affects the widget's own copy of the locale; the renderer has already been built from
// the one passed in.
PlotWidget::PlotWidget(ShownFiles& files, PlotView& view, const QLocale& locale, QWidget* parent)
    : QWidget(parent), files_(files), view_(view), locale_(locale), renderer_(locale, font()) {
    setObjectName(QStringLiteral("plot"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so the renderer has to fill the region it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and there would be no readout
    // under a hovering pointer.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setMinimumSize(320, 200);
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

// Built afresh on each call from the files, the view and the widget's state, so it may already be
// ahead of the last paint. The range is taken from the same traces that go into the picture.
PlotPicture PlotWidget::picture() const {
    PlotPicture shown;
    shown.traces = files_.traces();
    shown.range = view_.range(ShownFiles::extentOf(shown.traces));
    shown.heading = files_.heading(locale_);
    shown.message = emptyPlotMessage(files_.file(0));
    shown.arrangement = arrangement_;
    shown.cursors = cursors_;
    shown.legendRow = legendRow_;
    shown.firstLane = firstLane_;
    return shown;
}

void PlotWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const PlotPicture shown = picture();
    // Kept for the input handlers, and for showFollowed() to compare with.
    layout_ = renderer_.layout(shown, rect());
    // The columns of the plot to paint again: the title band above it is not one of them.
    const QRect plot = layout_.plotArea.toAlignedRect().adjusted(0, 2, 0, 0);
    // The region is cut to the plot before its bounding rectangle is taken. After a partial update
    // it holds the full-width title band and a narrow stretch; bounding both together would give
    // the full width again. The band is rounded up to whole rows and the plot down, so they can
    // share a row: with a top of 30.4 the band ends with row 30, and the plot taken here starts at
    // row 32.
    renderer_.paint(painter, shown, rect(), QRectF((event->region() & plot).boundingRect()));
    paintedSizes_.clear();
    paintedRevisions_.clear();
    for (const PlotTrace& trace : shown.traces) {
        paintedSizes_.push_back(trace.readings->size());
        paintedRevisions_.push_back(trace.readings->revision());
    }
    // The pointer is stored as a time, so after a pan by key the line moves with that time until
    // the mouse moves again.
    if (pointer_ && layout_.plotArea.width() > 0) {
        const double x = layout_.xOf(*pointer_);
        painter.setPen(QPen(pointerColor, 0, Qt::DotLine));
        painter.drawLine(QPointF(x, layout_.plotArea.top()), QPointF(x, layout_.plotArea.bottom()));
    }
}

void PlotWidget::showFollowed() {
    // New readings may be the nearest to the pointer, or lie between the cursors.
    if (pointer_ || !cursors_.empty())
        emit measurementsChanged();
    const PlotPicture shown = picture();
    // This layout is just for comparison; layout_ stays as painted until the next paintEvent(). A
    // partial repaint is right only if nothing outside the new stretch would be drawn differently,
    // so a changed axis or a rewritten trace leads to a full one.
    const PlotRenderer::Layout next = renderer_.layout(shown, rect());
    if (pointer_ || !sameAxes(next, layout_) || !onlyReadingsAdded(shown))
        return update();
    update(newReadingsRegion(shown, next));
}

// Values are compared exactly, because even a small shift of an axis moves strokes that a partial
// repaint would leave standing. The lane counts are compared first, which keeps the index into
// painted.lanes in range.
bool PlotWidget::sameAxes(const PlotRenderer::Layout& next, const PlotRenderer::Layout& painted) {
    bool same = next.plotArea == painted.plotArea && next.timeRange.first == painted.timeRange.first &&
                next.timeRange.last == painted.timeRange.last &&
                next.marksReadings == painted.marksReadings && next.lanes.size() == painted.lanes.size() &&
                next.legend.size() == painted.legend.size();
    for (std::size_t k = 0; same && k < next.lanes.size(); ++k) {
        const auto& a = next.lanes[k];
        const auto& b = painted.lanes[k];
        same = a.area == b.area && a.left.low == b.left.low && a.left.high == b.left.high &&
               a.right.low == b.right.low && a.right.high == b.right.high;
    }
    return same;
}

bool PlotWidget::onlyReadingsAdded(const PlotPicture& shown) const {
    if (shown.traces.size() != paintedSizes_.size())
        return false;
    // Traces are matched by position, and a smaller size or another revision means that readings
    // already drawn may have changed.
    for (std::size_t t = 0; t < shown.traces.size(); ++t) {
        const Trace& readings = *shown.traces[t].readings;
        if (readings.revision() != paintedRevisions_[t] || readings.size() < paintedSizes_[t] ||
            (paintedSizes_[t] == 0 && readings.size() > 0))
            return false;
    }
    return true;
}

// Expects onlyReadingsAdded() to have passed: the painted sizes then match the traces one to one,
// and a trace whose size differs has grown.
QRegion PlotWidget::newReadingsRegion(const PlotPicture& shown, const PlotRenderer::Layout& next) const {
    double from = INFINITY;
    double to = -INFINITY;
    for (std::size_t t = 0; t < shown.traces.size(); ++t) {
        const Trace& readings = *shown.traces[t].readings;
        if (readings.size() == paintedSizes_[t])
            continue;
        // From the reading before the last one painted to the newest: the line's last stroke is
        // drawn a little differently once another one follows it.
        const double offset = shown.traces[t].offset;
        // With 10 readings painted and 13 now, this starts at index 8, the one before the last
        // painted, and the stretch ends at index 12. With a single reading painted, 1 - 2 is
        // raised to 0.
        from =
            std::min(from, next.xOf(readings.timeAt(std::max<qsizetype>(paintedSizes_[t] - 2, 0)) + offset));
        to = std::max(to, next.xOf(readings.timeAt(readings.size() - 1) + offset));
    }
    QRegion changed(0, 0, width(), static_cast<int>(std::ceil(next.plotArea.top())));
    // If no trace grew, from is still +infinity and to -infinity, and the title band alone is
    // repainted.
    if (from <= to) {
        // The margin holds the line's antialiasing and a marker.
        const double margin = 4;
        changed +=
            QRectF(QPointF(from - margin, next.plotArea.top()), QPointF(to + margin, next.plotArea.bottom()))
                .toAlignedRect();
    }
    return changed;
}

void PlotWidget::setArrangement(TraceArrangement arrangement) {
    arrangement_ = arrangement;
    update();
}

// Replaces cursors already there. For a view from 0 to 30 s they go to 10 and 20 s.
void PlotWidget::setCursorsShown(bool shown) {
    cursors_.clear();
    if (shown) {
        const TimeRange range = view_.range(files_.extent());
        cursors_ = {range.first + range.span() / 3, range.first + range.span() * 2 / 3};
    }
    changed();
}

// With cursors at 10 and 20 s, a click at 16 s moves B, being 4 s away rather than 6; at equal
// distance A moves. The two are not sorted, so A may stand to the right of B.
void PlotWidget::placeCursor(double seconds) {
    if (cursors_.size() < 2)
        cursors_.push_back(seconds);
    else
        cursors_[std::abs(cursors_[0] - seconds) <= std::abs(cursors_[1] - seconds) ? 0 : 1] = seconds;
    changed();
}

// Counts from 0. A number past the last trace is ignored, as when key 9 is pressed with three
// traces on show.
void PlotWidget::toggleTrace(int n) {
    const auto keys = files_.traceKeys();
    if (n < 0 || n >= int(keys.size()))
        return;
    files_.setVisible(keys[std::size_t(n)], !files_.visible(keys[std::size_t(n)]));
    changed();
}

void PlotWidget::showAllTraces() {
    for (const auto& key : files_.traceKeys())
        files_.setVisible(key, true);
    changed();
}

// update() merely schedules the paint, so listeners run before it. That works because
// measurements() reads from picture(), not from the painted layout.
void PlotWidget::changed() {
    update();
    emit measurementsChanged();
}

PlotWidget::Measurements PlotWidget::measurements() const {
    if (!pointer_ && cursors_.empty())
        return {};
    const PlotPicture shown = picture();
    Measurements texts;
    if (pointer_ && shown.hasReadings())
        texts.readout = readoutText(shown, *pointer_, locale_);
    if (cursors_.size() == 1)
        texts.cursors =
            QStringLiteral("Курсор A = %1 с; щелчок ставит курсор B").arg(timeText(cursors_[0], locale_, 3));
    else if (cursors_.size() >= 2)
        texts.cursors = cursorText(shown, cursors_[0], cursors_[1], locale_);
    return texts;
}

void PlotWidget::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units for a usual notch. A delta of 240 zooms by 0.8 squared, 0.64, and -120
    // by 1.25, while rows and lanes move by one per event whatever the delta. A purely sideways
    // scroll gives 0 and changes nothing.
    const double notches = event->angleDelta().y() / 120.0;
    const QPointF at = event->position();
    const int rows = notches > 0 ? -1 : 1;
    // Over the legend the wheel goes through its rows, over the value axes through the lanes.
    if (notches != 0 && layout_.legendArea.contains(at) && layout_.legendRowsShown < layout_.legendRows)
        scrollLegend(rows);
    else if (notches != 0 && int(layout_.lanes.size()) < layout_.laneCount &&
             (at.x() < layout_.plotArea.left() || at.x() > layout_.plotArea.right()))
        scrollLanes(rows);
    else if (notches != 0)
        zoomAt(std::pow(ZoomPerNotch, notches), at.x());
    event->accept();
}

void PlotWidget::scrollLegend(int rows) {
    // Steps from the row last painted. With 10 rows of which 4 fit, the first row stays within 0
    // to 6.
    legendRow_ = std::clamp(layout_.legendFirstRow + rows, 0, layout_.legendRows - layout_.legendRowsShown);
    update();
}

void PlotWidget::scrollLanes(int lanes) {
    // Stops at the last full page: with 7 lanes, 3 shown from lane 3, PageDown asks for 6 and gets
    // 4.
    firstLane_ = std::clamp(layout_.firstLane + lanes, 0, layout_.laneCount - int(layout_.lanes.size()));
    update();
}

// Cursor A is tested first and wins where both lines are within reach.
int PlotWidget::cursorNear(double x) const {
    for (std::size_t k = 0; k < cursors_.size(); ++k)
        if (std::abs(layout_.xOf(cursors_[k]) - x) <= GrabPixels)
            return int(k);
    return -1;
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The legend comes first and leaves dragging_ false, so the release that follows places no
    // cursor.
    const int entry = layout_.legendEntryAt(event->position());
    if (entry >= 0)
        return toggleTrace(entry);
    dragging_ = true;
    moved_ = false;
    pressX_ = dragX_ = event->position().x();
    draggedCursor_ = cursorNear(pressX_);
    if (draggedCursor_ < 0)
        setCursor(Qt::ClosedHandCursor);
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (!dragging_) {
        if (layout_.plotArea.width() > 0 && layout_.plotArea.contains(event->position()))
            pointer_ = layout_.timeAt(x);
        else
            pointer_.reset();
        update();
        emit measurementsChanged();
        return QWidget::mouseMoveEvent(event);
    }
    // Once set, moved_ stays set until the next press, so returning to the starting point does not
    // turn a drag into a click. After a press at 100, x = 102 is still a click and 103 a drag.
    moved_ = moved_ || std::abs(x - pressX_) >= ClickPixels;
    if (!moved_)
        return;
    if (draggedCursor_ >= 0) {
        cursors_[std::size_t(draggedCursor_)] =
            layout_.timeAt(std::clamp(x, layout_.plotArea.left(), layout_.plotArea.right()));
        changed();
    } else {
        // Dragging to the right gives a negative shift, which moves the view back in time. As
        // dragX_ is not updated below the threshold, the first step also covers those pixels.
        panByPixels(dragX_ - x);
    }
    dragX_ = x;
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::CrossCursor);
    // Whether a press was a click is known only here. Without readings there is no time axis to
    // place a cursor on.
    if (!moved_ && layout_.plotArea.contains(event->position()) && files_.extent())
        placeCursor(layout_.timeAt(event->position().x()));
}

void PlotWidget::leaveEvent(QEvent*) {
    pointer_.reset();
    update();
    emit measurementsChanged();
}

// Qt sends this in place of the second press, so dragging_ stays false and the second release
// places no cursor.
void PlotWidget::mouseDoubleClickEvent(QMouseEvent*) {
    view_.fitAll();
    update();
    emit viewChanged();
}

// Keys that run() does not take go on to the base class, which lets the parent widget have them.
void PlotWidget::keyPressEvent(QKeyEvent* event) {
    const KeyBinding* binding = bindingOf(event->keyCombination());
    if (!binding || !run(*binding))
        QWidget::keyPressEvent(event);
}

bool PlotWidget::run(const KeyBinding& key) {
    // A tenth of the plot's width: 80 pixels for a plot of 800, with the argument's sign giving
    // the direction.
    const double step = layout_.plotArea.width() * PanShareForArrow;
    switch (key.command) {
    case PlotCommand::ZoomIn:
    case PlotCommand::ZoomOut:
        zoomAt(key.command == PlotCommand::ZoomIn ? ZoomPerNotch : 1 / ZoomPerNotch,
               layout_.plotArea.center().x());
        return true;
    case PlotCommand::Pan:
        panByPixels(step * key.argument);
        return true;
    case PlotCommand::ShowNewest:
        showNewest();
        return true;
    case PlotCommand::ToggleTrace:
        toggleTrace(key.argument);
        return true;
    case PlotCommand::ShowAllTraces:
        showAllTraces();
        return true;
    case PlotCommand::ScrollLanes:
        scrollLanes(std::max(1, int(layout_.lanes.size())) * key.argument);
        return true;
    case PlotCommand::RemoveCursors:
        setCursorsShown(false);
        return true;
    case PlotCommand::MoveCursorA:
    case PlotCommand::MoveCursorB:
        moveCursor(key.command == PlotCommand::MoveCursorB ? 1 : 0, key.argument);
        return true;
    case PlotCommand::LeapCursorA:
        moveCursor(0, step * key.argument);
        return true;
    default:
        return false; // the window's actions
    }
}

void PlotWidget::showNewest() {
    const PlotView::Extent extent = files_.extent();
    if (!extent)
        return;
    view_.showNewest(extent);
    update();
    emit viewChanged();
}

// A missing cursor is first created by placing both at thirds of the view. With 800 pixels showing
// 40 s, one pixel moves the cursor by 0.05 s.
void PlotWidget::moveCursor(std::size_t cursor, double pixels) {
    if (layout_.plotArea.width() <= 0 || !files_.extent())
        return;
    if (cursors_.size() <= cursor)
        setCursorsShown(true);
    cursors_[cursor] += pixels / layout_.plotArea.width() * layout_.timeRange.span();
    changed();
}

void PlotWidget::zoomAt(double factor, double x) {
    const PlotView::Extent extent = files_.extent();
    if (!extent || layout_.plotArea.width() <= 0)
        return;
    // Over the value axes x lies outside the plot, and the zoom is then centred on the nearer
    // edge.
    const double clamped = std::clamp(x, layout_.plotArea.left(), layout_.plotArea.right());
    double step = PlotView::MinimumSpan;
    // The visible trace with the finest time step decides how far one can zoom in; hidden traces
    // do not count.
    for (const PlotTrace& trace : files_.traces())
        if (trace.visible)
            step = std::min(step, trace.readings->timeStep());
    view_.zoom(factor, layout_.timeAt(clamped), extent, PlotView::narrowestFor(step));
    update();
    emit viewChanged();
}

void PlotWidget::panByPixels(double pixels) {
    const PlotView::Extent extent = files_.extent();
    if (!extent || layout_.plotArea.width() <= 0)
        return;
    view_.pan(pixels / layout_.plotArea.width() * layout_.timeRange.span(), extent);
    update();
    emit viewChanged();
}

} // namespace kestrova::plot
