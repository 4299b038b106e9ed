#include "plot_renderer.h"

#include "decimation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kestrova::plot {
namespace {

const QColor lineColor(20, 80, 180);
const QColor gridColor(228, 228, 228);
const QColor frameColor(160, 160, 160);
const QColor textColor(40, 40, 40);
const QColor messageColor(120, 120, 120);

// Each reading is marked when there are at least this many pixels per reading.
constexpr double PixelsPerMarkedReading = 8;
constexpr double MarkerRadius = 2.5;

// The range of values in view, with a little room above and below the line.
std::pair<double, double> valueRange(const ReadingSeries& series, TimeRange range) {
    ValueStats stats = series.stats(series.lowerBound(range.first), series.upperBound(range.last));
    if (stats.empty())
        stats = series.stats(0, series.size());
    if (stats.empty())
        return {0, 1};
    const double span = stats.max - stats.min;
    const double room = span > 0 ? span * 0.05 : std::max(std::abs(stats.max) * 0.05, 0.05);
    return {stats.min - room, stats.max + room};
}

QString fileNumber(double value, int decimals, char separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != 0)
        text.replace(u'.', QChar::fromLatin1(separator));
    return text;
}

} // namespace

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
    double labelWidth = 0;
    for (const double v : layout.valueTicks.values) {
        layout.valueLabels << locale_.toString(v, 'f', layout.valueTicks.decimals);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(layout.valueLabels.back()));
    }
    const double left = area.left() + line * 1.8 + labelWidth + line * 0.6;
    const double right = area.right() - line * 1.5;
    // Room for labels as wide as the widest time label, with a gap of four characters.
    const QString widest =
        locale_.toString(std::max(std::abs(picture.range.first), std::abs(picture.range.last)), 'f', 3);
    const double slot = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance(QStringLiteral("0000"));
    layout.timeTicks = roundTicks(picture.range.first, picture.range.last,
                                  std::max(2, static_cast<int>((right - left) / slot)));
    for (const double t : layout.timeTicks.values)
        layout.timeLabels << locale_.toString(t, 'f', layout.timeTicks.decimals);
    layout.area = area;
    layout.plotArea = QRectF(QPointF(left, top), QPointF(right, bottom));
    layout.timeRange = picture.range;
    const ReadingSeries& series = picture.series;
    const qsizetype inView = series.upperBound(picture.range.last) - series.lowerBound(picture.range.first);
    layout.marksReadings = inView > 0 && inView <= layout.plotArea.width() / PixelsPerMarkedReading;
    return layout;
}

double PlotRenderer::Layout::xOf(double seconds) const {
    return plotArea.left() + (seconds - timeRange.first) / timeRange.span() * plotArea.width();
}

double PlotRenderer::Layout::yOf(double value) const {
    return plotArea.bottom() - (value - valueLow) / (valueHigh - valueLow) * plotArea.height();
}

double PlotRenderer::Layout::timeAt(double x) const {
    return timeRange.first + (x - plotArea.left()) / plotArea.width() * timeRange.span();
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
    return text + QStringLiteral(" — в окне: мин. %1 В, макс. %2 В, среднее %3 В")
                      .arg(fileNumber(stats.min, decimals, separator),
                           fileNumber(stats.max, decimals, separator),
                           fileNumber(stats.mean(), decimals + 1, separator));
}

} // namespace kestrova::plot
