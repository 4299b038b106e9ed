#include "plot_renderer.h"

#include "readout_texts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace kestrova::plot {
namespace {

const QColor gridColor(228, 228, 228);
const QColor frameColor(160, 160, 160);
const QColor textColor(40, 40, 40);
const QColor messageColor(120, 120, 120);
const QColor hiddenColor(175, 175, 175);
const QColor cursorColor(60, 60, 60);

// Each reading is marked when there are at least this many pixels per reading.
constexpr double PixelsPerMarkedReading = 8;
constexpr double MarkerRadius = 2.5;

// Spans smaller than this are drawn flat: no power of ten rounds a tick step below it.
constexpr double SmallestValueSpan = 1e-300;
// Labels of numbers this large, or of steps this fine, take the exponent form: written out in
// full they would not fit beside the axis.
constexpr double LargestPlainLabel = 1e9;
constexpr double SmallestPlainStep = 1e-6;

// The band above a lane of its own, where the lane names its trace, in lines.
constexpr double NameBandLines = 1.2;

// Where value lies between low and high, 0 to 1, without overflow on the way.
double shareOf(double value, double low, double high) {
    return TimeRange{low, high}.shareOf(value);
}

// The finer step that gave a low lane two ticks may give it more than their labels have room
// for: every n-th of them, the set that keeps most, those at multiples of the wider step first.
void thinToLabelsApart(AxisTicks& ticks, double stepPixels, double line) {
    if (ticks.values.size() < 3 || !(stepPixels > 0) || stepPixels >= line)
        return;
    const auto every = static_cast<std::size_t>(std::ceil(line / stepPixels));
    const double wider = ticks.step * double(every);
    std::vector<double> best;
    bool bestRound = false;
    for (std::size_t first = 0; first < every && first < ticks.values.size(); ++first) {
        std::vector<double> kept;
        for (std::size_t i = first; i < ticks.values.size(); i += every)
            kept.push_back(ticks.values[i]);
        const double multiple = kept.front() / wider;
        const bool round = std::abs(multiple - std::round(multiple)) < 1e-6;
        if (kept.size() > best.size() || (kept.size() == best.size() && round && !bestRound)) {
            best = std::move(kept);
            bestRound = round;
        }
    }
    if (best.size() < 2)
        return;
    ticks.values = std::move(best);
    ticks.step = wider;
}

// Labels for the ticks: plain, with the decimals that tell them apart, or in the exponent form
// with as many digits as that takes where the plain form would be too long.
QStringList tickLabels(const AxisTicks& ticks, const QLocale& locale) {
    double largest = 0;
    for (const double v : ticks.values)
        largest = std::max(largest, std::abs(v));
    QStringList labels;
    if (largest < LargestPlainLabel && ticks.step >= SmallestPlainStep) {
        for (const double v : ticks.values)
            labels << locale.toString(v, 'f', ticks.decimals);
        return labels;
    }
    const int digits = std::max(
        0, static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(ticks.step) + 1e-9)));
    for (const double v : ticks.values)
        labels << (v == 0 ? locale.toString(0) : locale.toString(v, 'e', digits));
    return labels;
}

// A number of the title as the trace's file writes it: a reading (the minimum or maximum) as it
// is written, the mean with a decimal more; or in the exponent form when it is too large to
// write out or too small for the file's decimals to show.
QString titleNumber(double value, const PlotTrace& trace, bool reading, bool exponent) {
    if (!exponent)
        return reading ? readingText(trace, value) : fileNumber(value, trace.valueFormat, 1);
    QString text = QString::number(value, 'g', 6);
    if (trace.valueFormat.separator != 0)
        text.replace(u'.', QChar::fromLatin1(trace.valueFormat.separator));
    return text;
}

// The trace's readings within the picture's range, as indexes into them.
std::pair<qsizetype, qsizetype> inView(const PlotTrace& trace, TimeRange range) {
    const Trace& readings = *trace.readings;
    return {readings.lowerBound(range.first - trace.offset), readings.upperBound(range.last - trace.offset)};
}

ValueStats statsInView(const PlotTrace& trace, TimeRange range) {
    const auto [first, end] = inView(trace, range);
    return trace.readings->stats(first, end);
}

// Whether each reading in view gets its mark: some are in view, and no visible trace has more
// than a mark's room for each of them.
bool fewEnoughToMark(const PlotPicture& picture, double width) {
    const double markable = width / PixelsPerMarkedReading;
    bool anyInView = false;
    for (const PlotTrace& trace : picture.traces) {
        if (!trace.visible)
            continue;
        const auto [first, end] = inView(trace, picture.range);
        if (double(end - first) > markable)
            return false;
        anyInView = anyInView || end > first;
    }
    return anyInView;
}

// How many of the lanes show in the height, how high each is and the gap between them.
struct LaneSlots {
    int shown;
    double height;
    double gap;
};

// Each lane high enough for two tick labels apart, and the band of its name; those that do not
// fit wait their turn.
LaneSlots laneSlots(double height, int count, double line, double band) {
    const double lowestLane = line * 3 + band;
    double gap = count > 1 ? std::min(line * 0.8, height * 0.2 / (count - 1)) : 0;
    int shown = count;
    if ((height - gap * (count - 1)) / count < lowestLane) {
        gap = line * 0.4;
        shown = std::clamp(static_cast<int>((height + gap) / (lowestLane + gap)), 1, count);
        if (shown == 1)
            gap = 0;
    }
    return {shown, std::max((height - gap * double(shown - 1)) / double(shown), 1.0), gap};
}

} // namespace

PlotRenderer::PlotRenderer(const QLocale& locale, const QFont& font) : locale_(locale), font_(font) {
    // Numbers follow the program's habit: the regional decimal separator, no digit grouping.
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString PlotRenderer::timeAxisTitle() {
    return QStringLiteral("Время, с");
}

QString PlotRenderer::valueAxisTitle(const QString& unit) {
    if (unit == QStringLiteral("В"))
        return QStringLiteral("Напряжение, В");
    return unit.isEmpty() ? QStringLiteral("Значение") : QStringLiteral("Значение, %1").arg(unit);
}

QString PlotRenderer::shortValueAxisTitle(const QString& unit) {
    return unit.isEmpty() ? valueAxisTitle(unit) : unit;
}

// The range of the traces' values in view, with a little room above and below the lines.
PlotRenderer::ValueAxis PlotRenderer::valueAxis(const PlotPicture& picture, const std::vector<int>& traces,
                                                const QString& unit, double height) const {
    ValueAxis axis;
    axis.unit = unit;
    ValueStats stats;
    for (const int t : traces)
        stats.merge(statsInView(picture.traces[std::size_t(t)], picture.range));
    if (stats.empty())
        for (const int t : traces) {
            const Trace& readings = *picture.traces[std::size_t(t)].readings;
            stats.merge(readings.stats(0, readings.size()));
        }
    if (!stats.empty()) {
        // Worked out in halves, so that readings near the largest doubles do not overflow.
        const double halfSpan = stats.max / 2 - stats.min / 2;
        const double room = halfSpan * 2 >= SmallestValueSpan
                                ? halfSpan * 0.1
                                : std::max(std::max(std::abs(stats.max), std::abs(stats.min)) * 0.05, 0.05);
        const double largest = std::numeric_limits<double>::max();
        axis.low = std::max(stats.min - room, -largest);
        axis.high = std::min(stats.max + room, largest);
    }
    const double line = QFontMetricsF(font_).height();
    const int wanted = std::max(2, static_cast<int>(std::clamp(height / (line * 2.5), 0.0, 1000.0)));
    // A round step may leave a single tick in a low lane: finer ones until there are two.
    axis.ticks = roundTicks(axis.low, axis.high, wanted);
    for (int count = wanted * 2; axis.ticks.values.size() < 2 && count <= wanted * 16; count *= 2)
        axis.ticks = roundTicks(axis.low, axis.high, count);
    thinToLabelsApart(axis.ticks, height * (axis.ticks.step / 2) / (axis.high / 2 - axis.low / 2), line);
    axis.labels = tickLabels(axis.ticks, locale_);
    return axis;
}

void PlotRenderer::layOutLegend(const PlotPicture& picture, Layout& layout, double top, int mostRows) const {
    const QFontMetricsF metrics(font_);
    const double line = metrics.height();
    const double rowHeight = line * 1.3;
    const double left = layout.area.left() + line;
    const auto rowsOf = [&](double right, std::vector<std::pair<int, QRectF>>* placed) {
        double x = left;
        int row = 0;
        for (int t = 0; t < int(picture.traces.size()); ++t) {
            const double width = line * 1.8 + metrics.horizontalAdvance(picture.traces[std::size_t(t)].name);
            if (x > left && x + width > right) {
                x = left;
                ++row;
            }
            if (placed)
                placed->emplace_back(row, QRectF(x, 0, width, line * 1.2));
            x += width + line * 1.2;
        }
        return row + 1;
    };
    double right = layout.area.right() - line;
    int rows = rowsOf(right, nullptr);
    if (rows > mostRows) {
        // Room at the right for which rows are on show.
        right -= metrics.horizontalAdvance(legendRowsText(rows, rows, rows)) + line;
        rows = rowsOf(right, nullptr);
    }
    std::vector<std::pair<int, QRectF>> placed;
    rowsOf(right, &placed);
    layout.legendRows = rows;
    layout.legendRowsShown = std::min(rows, std::max(mostRows, 1));
    layout.legendFirstRow = std::clamp(picture.legendRow, 0, rows - layout.legendRowsShown);
    for (int t = 0; t < int(placed.size()); ++t) {
        const int row = placed[std::size_t(t)].first - layout.legendFirstRow;
        if (row < 0 || row >= layout.legendRowsShown)
            continue;
        layout.legend.push_back({placed[std::size_t(t)].second.translated(0, top + row * rowHeight), t});
    }
    layout.legendArea =
        QRectF(left, top, layout.area.right() - line - left, layout.legendRowsShown * rowHeight - line * 0.1);
}

QString PlotRenderer::legendRowsText(int first, int last, int rows) {
    return QStringLiteral("строки %1–%2 из %3").arg(first).arg(last).arg(rows);
}

QString PlotRenderer::lanesText(int first, int last, int lanes) {
    return QStringLiteral("дорожки %1–%2 из %3").arg(first).arg(last).arg(lanes);
}

PlotRenderer::Layout PlotRenderer::layout(const PlotPicture& picture, const QRectF& area) const {
    Layout layout;
    const QFontMetricsF metrics(font_);
    const double line = metrics.height();
    layout.area = area;
    layout.title = title(picture);
    layout.timeRange = picture.range;
    const double top = layOutLegendBelowTitle(picture, layout);
    const double bottom = std::max(area.bottom() - line * 2.6, top + 1);
    std::vector<LaneContent> contents = laneLayout(picture.traces, picture.arrangement);
    if (contents.empty())
        contents.push_back({});
    const double band = picture.arrangement == TraceArrangement::LanePerTrace ? line * NameBandLines : 0;
    const auto count = int(contents.size());
    const LaneSlots fitting = laneSlots(bottom - top, count, line, band);
    layout.laneCount = count;
    layout.firstLane = std::clamp(picture.firstLane, 0, count - fitting.shown);
    contents = std::vector<LaneContent>(contents.begin() + layout.firstLane,
                                        contents.begin() + layout.firstLane + fitting.shown);
    const double laneHeight = fitting.height;
    const double gap = fitting.gap;
    double leftWidth = 0;
    double rightWidth = -1;
    for (const LaneContent& content : contents) {
        Lane lane;
        lane.content = content;
        lane.left = valueAxis(picture, content.traces, content.leftUnit, laneHeight - band);
        for (const QString& label : lane.left.labels)
            leftWidth = std::max(leftWidth, metrics.horizontalAdvance(label));
        if (content.hasRightAxis()) {
            lane.right = valueAxis(picture, content.rightTraces, content.rightUnit, laneHeight - band);
            rightWidth = std::max(rightWidth, 0.0);
            for (const QString& label : lane.right.labels)
                rightWidth = std::max(rightWidth, metrics.horizontalAdvance(label));
        }
        layout.lanes.push_back(std::move(lane));
    }
    const double left = area.left() + line * 1.8 + leftWidth + line * 0.6;
    const double right =
        rightWidth < 0 ? area.right() - line * 1.5 : area.right() - line * 1.8 - rightWidth - line * 0.6;
    for (std::size_t k = 0; k < layout.lanes.size(); ++k) {
        const double laneTop = top + double(k) * (laneHeight + gap);
        // The last lane ends where the plot does, whatever the sum's rounding.
        const double laneBottom = std::min(laneTop + laneHeight, bottom);
        if (band > 0)
            layout.lanes[k].nameArea = QRectF(QPointF(left, laneTop), QPointF(right, laneTop + band));
        layout.lanes[k].area = QRectF(QPointF(left, laneTop + band), QPointF(right, laneBottom));
    }
    layout.plotArea = QRectF(QPointF(left, top), QPointF(right, bottom));
    // Room for labels as wide as the widest time label, with a gap of four characters.
    const double farthest = std::max(std::abs(picture.range.first), std::abs(picture.range.last));
    const QString widest = farthest < LargestPlainLabel ? locale_.toString(farthest, 'f', 3)
                                                        : locale_.toString(farthest, 'e', 3);
    const double slot = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance(QStringLiteral("0000"));
    layout.timeTicks = roundTicks(picture.range.first, picture.range.last,
                                  std::max(2, static_cast<int>((right - left) / slot)));
    layout.timeLabels = tickLabels(layout.timeTicks, locale_);
    layout.marksReadings = fewEnoughToMark(picture, layout.plotArea.width());
    return layout;
}

double PlotRenderer::layOutLegendBelowTitle(const PlotPicture& picture, Layout& layout) const {
    const double line = QFontMetricsF(font_).height();
    const double top = layout.area.top() + line * 2;
    const bool lanePerTrace = picture.arrangement == TraceArrangement::LanePerTrace;
    // With a lane each, the lanes name their traces too: a picture needs no legend, the window
    // keeps two rows of it, to hide and show traces by.
    if (picture.traces.size() < 2 || (!picture.scrolls && lanePerTrace))
        return top;
    const int mostRows =
        !picture.scrolls ? int(picture.traces.size())
        : lanePerTrace   ? 2
                         : static_cast<int>(std::clamp(layout.area.height() / 4 / (line * 1.3), 1.0, 1000.0));
    layOutLegend(picture, layout, top - line * 0.3, mostRows);
    return layout.legendArea.bottom() + line * 0.7;
}

int PlotRenderer::heightShowingAll(const PlotPicture& picture, QSize size, int largest) const {
    // Each step is about a lane's height: a few steps for the card's 32 inputs.
    const double line = QFontMetricsF(font_).height();
    const double band = picture.arrangement == TraceArrangement::LanePerTrace ? line * NameBandLines : 0;
    const int step = static_cast<int>(line * 3.4 + band) + 1;
    int height = size.height();
    while (height < largest) {
        const Layout tried = layout(picture, QRectF(0, 0, size.width(), height));
        if (int(tried.lanes.size()) >= tried.laneCount && tried.plotArea.height() >= size.height() / 2.0)
            break;
        height = std::min(height + step, largest);
    }
    return height;
}

double PlotRenderer::Layout::xOf(double seconds) const {
    return plotArea.left() + timeRange.shareOf(seconds) * plotArea.width();
}

double PlotRenderer::Layout::timeAt(double x) const {
    const double share = (x - plotArea.left()) / plotArea.width();
    return timeRange.first + share * (timeRange.last / 2 - timeRange.first / 2) * 2;
}

double PlotRenderer::Lane::yOf(const ValueAxis& axis, double value) const {
    return area.bottom() - shareOf(value, axis.low, axis.high) * area.height();
}

int PlotRenderer::Layout::legendEntryAt(QPointF point) const {
    for (const LegendEntry& entry : legend)
        if (entry.rect.contains(point))
            return entry.trace;
    return -1;
}

const PlotRenderer::Lane* PlotRenderer::Layout::laneOf(int trace, const ValueAxis** axis) const {
    for (const Lane& lane : lanes) {
        const auto has = [trace](const std::vector<int>& traces) {
            return std::find(traces.begin(), traces.end(), trace) != traces.end();
        };
        if (has(lane.content.traces)) {
            *axis = &lane.left;
            return &lane;
        }
        if (has(lane.content.rightTraces)) {
            *axis = &lane.right;
            return &lane;
        }
    }
    return nullptr;
}

void PlotRenderer::paint(QPainter& painter, const PlotPicture& picture, const QRectF& area,
                         const std::optional<QRectF>& exposed) const {
    const Layout layout = this->layout(picture, area);
    painter.save();
    painter.setFont(font_);
    painter.fillRect(area, Qt::white);
    painter.setPen(textColor);
    QFont titleFont = font_;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    // A narrow picture cuts the title short rather than off at both ends.
    const QString title = QFontMetricsF(titleFont).elidedText(layout.title, Qt::ElideRight, area.width() - 8);
    const double titleBottom = layout.legendArea.isNull() ? layout.plotArea.top() : layout.legendArea.top();
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleBottom - area.top()), Qt::AlignCenter,
                     title);
    painter.setFont(font_);
    paintLegend(painter, picture, layout);
    if (!picture.hasReadings()) {
        painter.setPen(frameColor);
        painter.drawRect(layout.plotArea);
        painter.setPen(messageColor);
        painter.drawText(layout.plotArea, Qt::AlignCenter | Qt::TextWordWrap, picture.message);
    } else {
        paintAxes(painter, picture, layout);
        paintTraces(painter, picture, layout, exposed);
        paintCursors(painter, picture, layout);
    }
    painter.restore();
}

void PlotRenderer::paintLegend(QPainter& painter, const PlotPicture& picture, const Layout& layout) const {
    const double line = QFontMetricsF(font_).height();
    for (const LegendEntry& entry : layout.legend) {
        const PlotTrace& trace = picture.traces[std::size_t(entry.trace)];
        const double y = entry.rect.center().y();
        const QPointF from(entry.rect.left(), y);
        const QPointF to(entry.rect.left() + line * 1.3, y);
        if (trace.visible) {
            painter.setPen(QPen(trace.color, 3));
            painter.drawLine(from, to);
        } else {
            painter.setPen(QPen(hiddenColor, 1));
            painter.drawRect(QRectF(from - QPointF(0, 2), to + QPointF(0, 2)));
        }
        painter.setPen(trace.visible ? textColor : hiddenColor);
        drawLabel(painter, trace.name, QPointF(entry.rect.left() + line * 1.8, y),
                  Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (layout.legendRowsShown < layout.legendRows) {
        painter.setPen(messageColor);
        drawLabel(painter,
                  legendRowsText(layout.legendFirstRow + 1, layout.legendFirstRow + layout.legendRowsShown,
                                 layout.legendRows),
                  QPointF(layout.legendArea.right(), layout.legendArea.top() + line * 0.6),
                  Qt::AlignRight | Qt::AlignVCenter);
    }
}

void PlotRenderer::paintAxes(QPainter& painter, const PlotPicture& picture, const Layout& layout) const {
    const QFontMetricsF metrics(font_);
    const double line = metrics.height();
    for (const Lane& lane : layout.lanes) {
        const QRectF& plot = lane.area;
        painter.setPen(QPen(gridColor, 0));
        for (const double t : layout.timeTicks.values)
            painter.drawLine(QPointF(layout.xOf(t), plot.top()), QPointF(layout.xOf(t), plot.bottom()));
        for (const double v : lane.left.ticks.values)
            painter.drawLine(QPointF(plot.left(), lane.yOf(lane.left, v)),
                             QPointF(plot.right(), lane.yOf(lane.left, v)));
        painter.setPen(QPen(frameColor, 0));
        painter.drawRect(plot);
        painter.setPen(textColor);
        // Within its lane, so that labels of lanes one above the other never meet.
        const auto labelY = [&](const ValueAxis& axis, std::size_t i) {
            const double y = lane.yOf(axis, axis.ticks.values[i]);
            return plot.height() > line ? std::clamp(y, plot.top() + line / 2, plot.bottom() - line / 2) : y;
        };
        for (qsizetype i = 0; i < lane.left.labels.size(); ++i)
            drawLabel(painter, lane.left.labels[i],
                      QPointF(plot.left() - line * 0.4, labelY(lane.left, std::size_t(i))),
                      Qt::AlignRight | Qt::AlignVCenter);
        if (lane.content.hasRightAxis()) {
            for (qsizetype i = 0; i < lane.right.labels.size(); ++i)
                drawLabel(painter, lane.right.labels[i],
                          QPointF(plot.right() + line * 0.4, labelY(lane.right, std::size_t(i))),
                          Qt::AlignLeft | Qt::AlignVCenter);
        }
        // In its band, off the line, cut short rather than past the lane.
        if (!lane.nameArea.isNull() && !lane.content.traces.empty()) {
            const PlotTrace& trace = picture.traces[std::size_t(lane.content.traces.front())];
            painter.setPen(trace.color);
            drawLabel(painter, metrics.elidedText(trace.name, Qt::ElideRight, lane.nameArea.width()),
                      QPointF(lane.nameArea.left(), lane.nameArea.center().y()),
                      Qt::AlignLeft | Qt::AlignVCenter);
            painter.setPen(textColor);
        }
    }
    paintAxisTitles(painter, layout);
    const QRectF& plot = layout.plotArea;
    for (qsizetype i = 0; i < layout.timeLabels.size(); ++i) {
        const double x = layout.xOf(layout.timeTicks.values[static_cast<std::size_t>(i)]);
        drawLabel(painter, layout.timeLabels[i], QPointF(x, plot.bottom() + line * 0.2),
                  Qt::AlignHCenter | Qt::AlignTop);
    }
    drawLabel(painter, timeAxisTitle(), QPointF(plot.center().x(), plot.bottom() + line * 1.3),
              Qt::AlignHCenter | Qt::AlignTop);
    if (int(layout.lanes.size()) < layout.laneCount) {
        painter.setPen(messageColor);
        drawLabel(
            painter,
            lanesText(layout.firstLane + 1, layout.firstLane + int(layout.lanes.size()), layout.laneCount),
            QPointF(layout.area.left() + line * 0.3, plot.bottom() + line * 1.3),
            Qt::AlignLeft | Qt::AlignTop);
    }
}

void PlotRenderer::paintAxisTitles(QPainter& painter, const Layout& layout) const {
    const double line = QFontMetricsF(font_).height();
    // Lanes of one unit, one under the other, share the room of one title.
    for (std::size_t first = 0; first < layout.lanes.size();) {
        const Lane& lane = layout.lanes[first];
        std::size_t last = first;
        while (last + 1 < layout.lanes.size() && !layout.lanes[last + 1].content.hasRightAxis() &&
               !lane.content.hasRightAxis() && layout.lanes[last + 1].left.unit == lane.left.unit)
            ++last;
        const QRectF span(lane.area.topLeft(), layout.lanes[last].area.bottomRight());
        paintAxisTitle(painter, lane.left.unit, layout.area.left() + line * 0.3, span, false);
        if (lane.content.hasRightAxis())
            paintAxisTitle(painter, lane.right.unit, layout.area.right() - line * 0.3, span, true);
        first = last + 1;
    }
}

// Along the span, turned to read upwards on the left and downwards on the right: the whole
// title where it fits, else the unit alone, cut short if it is longer still.
void PlotRenderer::paintAxisTitle(QPainter& painter, const QString& unit, double x, const QRectF& span,
                                  bool right) const {
    const QFontMetricsF metrics(font_);
    QString title = valueAxisTitle(unit);
    if (metrics.horizontalAdvance(title) > span.height())
        title = metrics.elidedText(shortValueAxisTitle(unit), Qt::ElideRight, span.height());
    painter.save();
    painter.translate(x, span.center().y());
    painter.rotate(right ? 90 : -90);
    drawLabel(painter, title, QPointF(0, 0), Qt::AlignHCenter | Qt::AlignTop);
    painter.restore();
}

void PlotRenderer::drawLabel(QPainter& painter, const QString& text, QPointF anchor,
                             Qt::Alignment alignment) const {
    // Zooming makes new labels without end; the few on show are laid out again after a clear.
    constexpr qsizetype LabelsKept = 256;
    if (labels_.size() > LabelsKept)
        labels_.clear();
    auto found = labels_.find(text);
    if (found == labels_.end()) {
        QStaticText label(text);
        label.setTextFormat(Qt::PlainText);
        label.prepare(painter.transform(), font_);
        found = labels_.insert(text, label);
    }
    const QSizeF size = found->size();
    double x = anchor.x();
    if (alignment & Qt::AlignRight)
        x -= size.width();
    else if (alignment & Qt::AlignHCenter)
        x -= size.width() / 2;
    double y = anchor.y();
    if (alignment & Qt::AlignBottom)
        y -= size.height();
    else if (alignment & Qt::AlignVCenter)
        y -= size.height() / 2;
    painter.drawStaticText(QPointF(x, y), *found);
}

qsizetype PlotRenderer::pointsToDraw(const PlotPicture& picture, const QRectF& area) const {
    const Layout layout = this->layout(picture, area);
    decimators_.resize(picture.traces.size());
    qsizetype points = 0;
    for (int t = 0; t < int(picture.traces.size()); ++t) {
        const PlotTrace& trace = picture.traces[std::size_t(t)];
        const ValueAxis* axis = nullptr;
        const Lane* lane = layout.laneOf(t, &axis);
        if (!lane || trace.readings->empty())
            continue;
        const TimeRange own{layout.timeRange.first - trace.offset, layout.timeRange.last - trace.offset};
        points +=
            qsizetype(decimators_[std::size_t(t)]
                          .points(*trace.readings, own, std::max(1, static_cast<int>(lane->area.width())))
                          .size());
        if (layout.marksReadings) {
            const auto [first, end] = inView(trace, picture.range);
            points += end - first;
        }
    }
    return points;
}

void PlotRenderer::paintTraces(QPainter& painter, const PlotPicture& picture, const Layout& layout,
                               const std::optional<QRectF>& exposed) const {
    decimators_.resize(picture.traces.size());
    std::vector<QPointF> pixels;
    for (int t = 0; t < int(picture.traces.size()); ++t) {
        const PlotTrace& trace = picture.traces[std::size_t(t)];
        const ValueAxis* axis = nullptr;
        const Lane* lane = layout.laneOf(t, &axis);
        if (!lane || trace.readings->empty() || (exposed && exposed->isEmpty()))
            continue;
        const QRectF& plot = lane->area;
        const int columns = std::max(1, static_cast<int>(plot.width()));
        const TimeRange own{layout.timeRange.first - trace.offset, layout.timeRange.last - trace.offset};
        const std::vector<Reading>& points =
            decimators_[std::size_t(t)].points(*trace.readings, own, columns);
        painter.save();
        painter.setClipRect(plot);
        painter.setRenderHint(QPainter::Antialiasing);
        // A cosmetic pen goes through the painter's fast line stroker; a wider one fills a path
        // of the whole polyline, which takes most of a second for a noisy signal.
        QPen pen(trace.color, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        const auto flush = [&] {
            if (pixels.size() == 1)
                painter.drawPoint(pixels.front());
            else if (pixels.size() > 1)
                painter.drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
            pixels.clear();
        };
        // The points are in time order but for a gap's mark inside a column, a column's width at
        // most; a marker reaches its radius and the antialiasing beyond its reading. So the
        // stretch is widened by a few columns, and by a few points on either side: the line
        // stroker draws a polyline's first strokes a little differently from the same strokes
        // further along one.
        const double margin = MarkerRadius + 4;
        constexpr std::ptrdiff_t PointsBeyond = 3;
        auto from = points.begin();
        auto to = points.end();
        TimeRange shown = own;
        if (exposed) {
            shown = {layout.timeAt(exposed->left() - margin) - trace.offset,
                     layout.timeAt(exposed->right() + margin) - trace.offset};
            from = std::lower_bound(points.begin(), points.end(), shown.first,
                                    [](const Reading& p, double t) { return p.seconds < t; });
            from -= std::min(from - points.begin(), PointsBeyond);
            to = std::upper_bound(from, points.end(), shown.last,
                                  [](double t, const Reading& p) { return t < p.seconds; });
            to += std::min(points.end() - to, PointsBeyond);
        }
        pixels.reserve(std::size_t(to - from));
        for (const Reading& p : std::span(from, to)) {
            if (Decimator::isBreak(p))
                flush();
            else
                pixels.emplace_back(layout.xOf(p.seconds + trace.offset), lane->yOf(*axis, p.value));
        }
        flush();
        if (layout.marksReadings) {
            const TimeRange marked{std::max(shown.first, own.first) + trace.offset,
                                   std::min(shown.last, own.last) + trace.offset};
            const auto [first, end] = inView(trace, marked);
            painter.setPen(Qt::NoPen);
            painter.setBrush(trace.color);
            for (qsizetype i = first; i < end; ++i)
                painter.drawEllipse(QPointF(layout.xOf(trace.readings->timeAt(i) + trace.offset),
                                            lane->yOf(*axis, trace.readings->valueAt(i))),
                                    MarkerRadius, MarkerRadius);
        }
        painter.restore();
    }
}

void PlotRenderer::paintCursors(QPainter& painter, const PlotPicture& picture, const Layout& layout) const {
    const double line = QFontMetricsF(font_).height();
    static const QString names[] = {QStringLiteral("A"), QStringLiteral("B")};
    for (std::size_t k = 0; k < picture.cursors.size() && k < 2; ++k) {
        const double x = layout.xOf(picture.cursors[k]);
        if (x < layout.plotArea.left() || x > layout.plotArea.right())
            continue;
        // Through the lanes only: a lane's name in the band above it stays whole.
        std::vector<QRectF> spans;
        for (const Lane& lane : layout.lanes)
            spans.push_back(lane.area);
        if (spans.empty())
            spans.push_back(layout.plotArea);
        painter.setPen(QPen(cursorColor, 0, Qt::DashLine));
        for (const QRectF& span : spans)
            painter.drawLine(QPointF(x, span.top()), QPointF(x, span.bottom()));
        painter.setPen(cursorColor);
        drawLabel(painter, names[k], QPointF(x + line * 0.2, spans.front().top()),
                  Qt::AlignLeft | Qt::AlignTop);
    }
}

QString PlotRenderer::title(const PlotPicture& picture) const {
    if (picture.heading.isEmpty())
        return QStringLiteral("Нет файла");
    const PlotTrace* shown = nullptr;
    for (const PlotTrace& trace : picture.traces) {
        if (!trace.visible)
            continue;
        if (shown)
            return picture.heading; // the legend names them; each has its own statistics
        shown = &trace;
    }
    if (!shown)
        return picture.heading;
    const ValueStats stats = statsInView(*shown, picture.range);
    if (stats.empty())
        return picture.heading;
    const QString unit = shown->unit.isEmpty() ? QString() : u' ' + shown->unit;
    const double largest = std::max(std::abs(stats.min), std::abs(stats.max));
    const bool exponent = largest >= LargestPlainLabel ||
                          (largest > 0 && largest < 0.5 * std::pow(10.0, -shown->valueFormat.decimals));
    return picture.heading + QStringLiteral(" — в окне: мин. %1%4, макс. %2%4, среднее %3%4")
                                 .arg(titleNumber(stats.min, *shown, true, exponent),
                                      titleNumber(stats.max, *shown, true, exponent),
                                      titleNumber(stats.mean(), *shown, false, exponent), unit);
}

} // namespace kestrova::plot
