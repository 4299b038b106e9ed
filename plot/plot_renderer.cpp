#include "plot_renderer.h"

#include "decimation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova::plot {
namespace {

const QColor lineColor(20, 80, 180);
const QColor gridColor(228, 228, 228);
const QColor frameColor(160, 160, 160);
const QColor textColor(40, 40, 40);
const QColor messageColor(120, 120, 120);

// Each reading is marked when there are at least this many pixels per reading.
constexpr double PixelsPerMarkedReading = 8;
// In pixels. It also enters the margin by which a partial repaint is widened, so that markers at
// its edge come out whole.
constexpr double MarkerRadius = 2.5;

// Spans smaller than this are drawn flat: no power of ten rounds a tick step below it.
constexpr double SmallestValueSpan = 1e-300;
// Labels of numbers this large, or of steps this fine, take the exponent form: written out in
// full they would not fit beside the axis.
constexpr double LargestPlainLabel = 1e9;
constexpr double SmallestPlainStep = 1e-6;

// The range of values in view, with a little room above and below the line. Worked out in
// halves, so that readings near the largest doubles do not overflow the span.
std::pair<double, double> valueRange(const ReadingSeries& series, TimeRange range) {
    ValueStats stats = series.stats(series.lowerBound(range.first), series.upperBound(range.last));
    if (stats.empty())
        stats = series.stats(0, series.size());
    if (stats.empty())
        return {0, 1};
    const double halfSpan = stats.max / 2 - stats.min / 2;
    const double room = halfSpan * 2 >= SmallestValueSpan
                            ? halfSpan * 0.1
                            : std::max(std::max(std::abs(stats.max), std::abs(stats.min)) * 0.05, 0.05);
    const double largest = std::numeric_limits<double>::max();
    return {std::max(stats.min - room, -largest), std::min(stats.max + room, largest)};
}

// Where value lies between low and high, 0 to 1, without overflow on the way.
double shareOf(double value, double low, double high) {
    return TimeRange{low, high}.shareOf(value);
}

// Labels for the ticks: plain, with the decimals that tell them apart, or in the exponent form
// with as many digits as that takes where the plain form would be too long.
QStringList tickLabels(const AxisTicks& ticks, const QLocale& locale) {
    double largest = 0;
    for (const double v : ticks.values)
        largest = std::max(largest, std::abs(v));
    QStringList labels;
    // The form is chosen once for the whole axis, so plain and exponent labels never mix on it.
    if (largest < LargestPlainLabel && ticks.step >= SmallestPlainStep) {
        for (const double v : ticks.values)
            labels << locale.toString(v, 'f', ticks.decimals);
        return labels;
    }
    // The digits after the point are the distance between the leading places of the largest tick
    // and of the step. With ticks up to 2.5e9 and a step of 5e8 that is 9 - 8 = 1, enough to tell
    // 2.0e9 from 2.5e9. The 1e-9 keeps a step that is a power of ten from dropping a place when
    // its logarithm comes out a hair low.
    const int digits = std::max(
        0, static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(ticks.step) + 1e-9)));
    for (const double v : ticks.values)
        labels << (v == 0 ? locale.toString(0) : locale.toString(v, 'e', digits));
    return labels;
}

QString fileNumber(double value, int decimals, char separator, bool exponent) {
    QString text = exponent ? QString::number(value, 'g', 6) : QString::number(value, 'f', decimals);
    if (separator != 0)
        text.replace(u'.', QChar::fromLatin1(separator));
    return text;
}

} // namespace

// The number option is set on the renderer's own copy of the locale, so the caller's keeps its
// grouping.
PlotRenderer::PlotRenderer(const QLocale& locale, const QFont& font) : locale_(locale), font_(font) {
    // Numbers follow the program's habit: the regional decimal separator, no digit grouping.
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString PlotRenderer::timeAxisTitle() {
    return QStringLiteral("Время, с");
}
QString PlotRenderer::valueAxisTitle() {
    return QStringLiteral("Напряжение, В");
}

PlotRenderer::Layout PlotRenderer::layout(const PlotPicture& picture, const QRectF& area) const {
    Layout layout;
    const QFontMetricsF metrics(font_);
    const double line = metrics.height();
    layout.title = title(picture);
    const auto [low, high] = valueRange(picture.series, picture.range);
    layout.valueLow = low;
    layout.valueHigh = high;
    const double top = area.top() + line * 2;
    const double bottom = area.bottom() - line * 2.6;
    layout.valueTicks = roundTicks(low, high, std::max(2, static_cast<int>((bottom - top) / (line * 2.5))));
    layout.valueLabels = tickLabels(layout.valueTicks, locale_);
    double labelWidth = 0;
    for (const QString& label : layout.valueLabels)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label));
    const double left = area.left() + line * 1.8 + labelWidth + line * 0.6;
    const double right = area.right() - line * 1.5;
    // Room for labels as wide as the widest time label, with a gap of four characters.
    const double farthest = std::max(std::abs(picture.range.first), std::abs(picture.range.last));
    const QString widest = farthest < LargestPlainLabel ? locale_.toString(farthest, 'f', 3)
                                                        : locale_.toString(farthest, 'e', 3);
    const double slot = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance(QStringLiteral("0000"));
    layout.timeTicks = roundTicks(picture.range.first, picture.range.last,
                                  std::max(2, static_cast<int>((right - left) / slot)));
    layout.timeLabels = tickLabels(layout.timeTicks, locale_);
    layout.area = area;
    layout.plotArea = QRectF(QPointF(left, top), QPointF(right, bottom));
    layout.timeRange = picture.range;
    const ReadingSeries& series = picture.series;
    const qsizetype inView = series.upperBound(picture.range.last) - series.lowerBound(picture.range.first);
    layout.marksReadings = inView > 0 && inView <= layout.plotArea.width() / PixelsPerMarkedReading;
    return layout;
}

double PlotRenderer::Layout::xOf(double seconds) const {
    return plotArea.left() + timeRange.shareOf(seconds) * plotArea.width();
}

double PlotRenderer::Layout::yOf(double value) const {
    return plotArea.bottom() - shareOf(value, valueLow, valueHigh) * plotArea.height();
}

double PlotRenderer::Layout::timeAt(double x) const {
    const double share = (x - plotArea.left()) / plotArea.width();
    // The inverse of xOf. For a plot from x = 100 to 300 showing 0 to 10 s, x = 150 is a share of
    // 0.25 and gives 2.5 s. Points outside the plot give times outside the range, which partial
    // repaints rely on. The span is taken in halves so that it cannot overflow.
    return timeRange.first + share * (timeRange.last / 2 - timeRange.first / 2) * 2;
}

void PlotRenderer::paint(QPainter& painter, const PlotPicture& picture, const QRectF& area) const {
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
    painter.drawText(QRectF(area.left(), area.top(), area.width(), layout.plotArea.top() - area.top()),
                     Qt::AlignCenter, title);
    painter.setFont(font_);
    if (picture.series.empty()) {
        painter.setPen(frameColor);
        painter.drawRect(layout.plotArea);
        painter.setPen(messageColor);
        painter.drawText(layout.plotArea, Qt::AlignCenter | Qt::TextWordWrap, picture.message);
    } else {
        paintAxes(painter, layout);
        paintReadings(painter, picture, layout);
    }
    painter.restore();
}

void PlotRenderer::paintAxes(QPainter& painter, const Layout& layout) const {
    const QRectF& plot = layout.plotArea;
    const QFontMetricsF metrics(font_);
    const double line = metrics.height();
    painter.setPen(QPen(gridColor, 0));
    for (const double t : layout.timeTicks.values)
        painter.drawLine(QPointF(layout.xOf(t), plot.top()), QPointF(layout.xOf(t), plot.bottom()));
    for (const double v : layout.valueTicks.values)
        painter.drawLine(QPointF(plot.left(), layout.yOf(v)), QPointF(plot.right(), layout.yOf(v)));
    painter.setPen(QPen(frameColor, 0));
    painter.drawRect(plot);
    painter.setPen(textColor);
    for (qsizetype i = 0; i < layout.timeLabels.size(); ++i) {
        const double x = layout.xOf(layout.timeTicks.values[static_cast<std::size_t>(i)]);
        drawLabel(painter, layout.timeLabels[i], QPointF(x, plot.bottom() + line * 0.2),
                  Qt::AlignHCenter | Qt::AlignTop);
    }
    for (qsizetype i = 0; i < layout.valueLabels.size(); ++i) {
        const double y = layout.yOf(layout.valueTicks.values[static_cast<std::size_t>(i)]);
        drawLabel(painter, layout.valueLabels[i], QPointF(plot.left() - line * 0.4, y),
                  Qt::AlignRight | Qt::AlignVCenter);
    }
    drawLabel(painter, timeAxisTitle(), QPointF(plot.center().x(), plot.bottom() + line * 1.3),
              Qt::AlignHCenter | Qt::AlignTop);
    painter.save();
    painter.translate(layout.area.left() + line * 0.3, plot.center().y());
    painter.rotate(-90);
    drawLabel(painter, valueAxisTitle(), QPointF(0, 0), Qt::AlignHCenter | Qt::AlignTop);
    painter.restore();
}

void PlotRenderer::drawLabel(QPainter& painter, const QString& text, QPointF anchor,
                             Qt::Alignment alignment) const {
    // Zooming makes new labels without end; the few on show are laid out again after a clear.
    constexpr qsizetype LabelsKept = 256;
    // Clearing comes before the lookup, because it would invalidate the iterator found below.
    if (labels_.size() > LabelsKept)
        labels_.clear();
    // The text alone is the key, so every label must be drawn in font_; another font would get the
    // layout cached for this one.
    auto found = labels_.find(text);
    if (found == labels_.end()) {
        QStaticText label(text);
        // A trace name with something like <b> in it is shown as written instead of being taken
        // for markup.
        label.setTextFormat(Qt::PlainText);
        label.prepare(painter.transform(), font_);
        found = labels_.insert(text, label);
    }
    // The anchor is the point the alignment refers to. Left and top need no shift because
    // drawStaticText takes the top left corner.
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

void PlotRenderer::paintReadings(QPainter& painter, const PlotPicture& picture, const Layout& layout) const {
    const QRectF& plot = layout.plotArea;
    const int columns = std::max(1, static_cast<int>(plot.width()));
    const std::vector<Reading>& points = decimator_.points(picture.series, layout.timeRange, columns);
    std::vector<QPointF> pixels;
    pixels.reserve(points.size());
    for (const Reading& p : points)
        pixels.emplace_back(layout.xOf(p.seconds), layout.yOf(p.value));
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    // A cosmetic pen goes through the painter's fast line stroker; a wider one fills a path
    // of the whole polyline, which takes most of a second for a noisy signal.
    QPen pen(lineColor, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (pixels.size() == 1)
        painter.drawPoint(pixels.front());
    else
        painter.drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
    if (layout.marksReadings) {
        const ReadingSeries& series = picture.series;
        const qsizetype first = series.lowerBound(layout.timeRange.first);
        const qsizetype end = series.upperBound(layout.timeRange.last, first);
        painter.setPen(Qt::NoPen);
        painter.setBrush(lineColor);
        for (qsizetype i = first; i < end; ++i)
            painter.drawEllipse(QPointF(layout.xOf(series.timeAt(i)), layout.yOf(series.valueAt(i))),
                                MarkerRadius, MarkerRadius);
    }
    painter.restore();
}

QString PlotRenderer::title(const PlotPicture& picture) const {
    if (picture.fileName.isEmpty())
        return QStringLiteral("Нет файла");
    QString text = picture.fileName + QStringLiteral(" — измерений: %1").arg(picture.series.size());
    const ReadingSeries& series = picture.series;
    const ValueStats stats =
        series.stats(series.lowerBound(picture.range.first), series.upperBound(picture.range.last));
    if (stats.empty())
        return text;
    const int decimals = picture.valueFormat.decimals;
    const char separator = picture.valueFormat.separator;
    // Values too large to write out, or too small for the file's decimals to show, take the
    // exponent form.
    const double largest = std::max(std::abs(stats.min), std::abs(stats.max));
    const bool exponent =
        largest >= LargestPlainLabel || (largest > 0 && largest < 0.5 * std::pow(10.0, -decimals));
    return text + QStringLiteral(" — в окне: мин. %1 В, макс. %2 В, среднее %3 В")
                      .arg(fileNumber(stats.min, decimals, separator, exponent),
                           fileNumber(stats.max, decimals, separator, exponent),
                           fileNumber(stats.mean(), decimals + 1, separator, exponent));
}

} // namespace kestrova::plot
