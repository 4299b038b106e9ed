#include "log_channel_trace.h"
#include "plot_renderer.h"
#include "readout.h"
#include "readout_texts.h"
#include "series_trace.h"
#include "svg_texts.h"
#include "trace_palette.h"
#include "trace_pixels.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace kestrova::plot {
namespace {

using testing::isTracePixel;
using testing::tracePixels;

const QSize pictureSize(640, 420);

// A log of the given units, its values from value(column, scan), with gaps before the given
// scans (index into the scans written: lost count).
struct TestLog {
    TestLog(const QStringList& units, double rate, qsizetype scans,
            const std::function<double(int, qsizetype)>& value, const std::map<qsizetype, qint64>& gaps = {},
            ValueFormat written = {',', 4})
        : units(units) {
        log_format::LogDescription header;
        header.rate = rate;
        for (qsizetype c = 0; c < units.size(); ++c)
            header.columns.push_back({QStringLiteral("Канал %1 (%2)").arg(c).arg(units[c])});
        recording.start(header);
        std::vector<float> values(std::size_t(units.size()));
        const std::vector<ValueFormat> formats(std::size_t(units.size()), written);
        for (qsizetype i = 0; i < scans; ++i) {
            if (const auto gap = gaps.find(i); gap != gaps.end())
                recording.appendGap(gap->second);
            for (int c = 0; c < int(units.size()); ++c)
                values[std::size_t(c)] = float(value(c, i));
            recording.appendScan(values, formats);
        }
    }

    std::vector<PlotTrace> traces() const {
        std::vector<PlotTrace> all;
        for (int c = 0; c < recording.columnCount(); ++c) {
            all.push_back({std::make_shared<LogChannelTrace>(recording, c),
                           recording.description().columns[std::size_t(c)].title, units[c], traceColor(c), 0,
                           recording.format(c), true, 0});
        }
        return all;
    }

    QStringList units;
    LogRecording recording;
};

class TraceRendering : public ::testing::Test {
protected:
    TraceRendering() : renderer_(QLocale(QLocale::Russian, QLocale::Russia), QApplication::font()) {}

    PlotPicture picture(const TestLog& log, TraceArrangement arrangement, TimeRange range) const {
        PlotPicture shown;
        shown.traces = log.traces();
        shown.range = range;
        shown.heading = QStringLiteral("run.csv");
        shown.arrangement = arrangement;
        return shown;
    }
    QImage render(const PlotPicture& shown) const {
        QImage image(pictureSize, QImage::Format_RGB32);
        QPainter painter(&image);
        renderer_.paint(painter, shown, QRectF(QPointF(), QSizeF(pictureSize)));
        return image;
    }
    PlotRenderer::Layout layout(const PlotPicture& shown) const {
        return renderer_.layout(shown, QRectF(QPointF(), QSizeF(pictureSize)));
    }

    PlotRenderer renderer_;
};

struct LayoutCase {
    const char* name;
    QStringList units;
    TraceArrangement arrangement;
    std::vector<std::vector<int>> laneTraces; // the traces of each lane, top to bottom, either axis
    std::vector<bool> rightAxis;
    QStringList axisTitles;
    std::vector<int> hidden = {};
};

const LayoutCase layoutCases[] = {
    {"OneUnitOverlaid", {"В", "В", "В"}, TraceArrangement::ByUnit, {{0, 1, 2}}, {false}, {"Напряжение, В"}},
    {"TwoUnitsTwoAxes",
     {"В", "°C", "В"},
     TraceArrangement::ByUnit,
     {{0, 2, 1}},
     {true},
     {"Напряжение, В", "Значение, °C"}},
    {"MoreUnitsInLanes",
     {"В", "°C", "мА", "В"},
     TraceArrangement::ByUnit,
     {{0, 3}, {1}, {2}},
     {false, false, false},
     {"Напряжение, В", "Значение, °C", "Значение, мА"}},
    {"LanePerTrace",
     {"В", "В", "°C"},
     TraceArrangement::LanePerTrace,
     {{0}, {1}, {2}},
     {false, false, false},
     {"Напряжение, В", "Значение, °C"}},
    // A hidden trace has no lane: the others keep theirs in order, each drawn in its own.
    {"LanePerTraceWithHiddenTraces",
     {"В", "В", "°C", "В"},
     TraceArrangement::LanePerTrace,
     {{0}, {2}},
     {false, false},
     {"Напряжение, В", "Значение, °C"},
     {1, 3}},
};

class TraceLayouts : public TraceRendering, public ::testing::WithParamInterface<LayoutCase> {};

// Compared by structure: each trace is drawn in its own lane against its own axis, where its
// values are, and nowhere else in the plot; the axes span the values they serve and are titled
// by their units. Each trace has a level and a slow wave of its own, in a unit of its own range.
TEST_P(TraceLayouts, DrawsEachTraceInItsLaneAgainstItsAxis) {
    const LayoutCase& c = GetParam();
    const auto value = [&c](int column, qsizetype scan) {
        const double scale = c.units[column] == QStringLiteral("В") ? 1 : 40;
        return scale * (3 * column + std::sin(double(scan) * 0.002 + column));
    };
    const TestLog log(c.units, 1000, 5000, value);
    PlotPicture shown = picture(log, c.arrangement, {0, 5});
    for (const int t : c.hidden)
        shown.traces[std::size_t(t)].visible = false;
    const PlotRenderer::Layout drawn = layout(shown);
    ASSERT_EQ(drawn.lanes.size(), c.laneTraces.size());
    for (std::size_t k = 0; k < drawn.lanes.size(); ++k) {
        std::vector<int> traces = drawn.lanes[k].content.traces;
        traces.insert(traces.end(), drawn.lanes[k].content.rightTraces.begin(),
                      drawn.lanes[k].content.rightTraces.end());
        EXPECT_EQ(traces, c.laneTraces[k]) << "lane " << k;
        EXPECT_EQ(drawn.lanes[k].content.hasRightAxis(), c.rightAxis[k]) << "lane " << k;
        if (k > 0) {
            EXPECT_GT(drawn.lanes[k].area.top(), drawn.lanes[k - 1].area.bottom()) << "lanes overlap";
        }
    }
    const QImage image = render(shown);
    // A lane of its own names its trace above it, in the trace's colour.
    const auto inANameBand = [&](int y) {
        return std::any_of(drawn.lanes.begin(), drawn.lanes.end(), [y](const PlotRenderer::Lane& lane) {
            return lane.nameArea.top() <= y + 1 && y <= lane.nameArea.bottom();
        });
    };
    for (int t = 0; t < int(c.units.size()); ++t) {
        SCOPED_TRACE(::testing::Message() << "trace " << t);
        const PlotRenderer::ValueAxis* axis = nullptr;
        const PlotRenderer::Lane* lane = drawn.laneOf(t, &axis);
        const QColor color = shown.traces[std::size_t(t)].color;
        if (!shown.traces[std::size_t(t)].visible) {
            EXPECT_EQ(lane, nullptr);
            EXPECT_EQ(tracePixels(image, drawn.plotArea.toAlignedRect(), color), 0) << "a hidden trace drawn";
            continue;
        }
        ASSERT_NE(lane, nullptr);
        ValueStats all; // of every trace on the axis
        for (int other = 0; other < int(c.units.size()); ++other) {
            const PlotRenderer::ValueAxis* otherAxis = nullptr;
            drawn.laneOf(other, &otherAxis);
            if (otherAxis == axis)
                all.merge(shown.traces[std::size_t(other)].readings->stats(0, 5000));
        }
        EXPECT_LE(axis->low, all.min);
        EXPECT_GE(axis->high, all.max);
        EXPECT_LT(axis->high - axis->low, (all.max - all.min) * 1.3) << "the axis leaves the traces small";
        int columns = 0;
        int near = 0;
        for (int x = int(lane->area.left()) + 2; x < int(lane->area.right()) - 2; ++x) {
            const double seconds = drawn.timeAt(x + 0.5);
            const double expected = lane->yOf(*axis, value(t, qsizetype(seconds * 1000)));
            bool found = false;
            for (int y = int(drawn.plotArea.top()); y < int(drawn.plotArea.bottom()); ++y) {
                if (!isTracePixel(image.pixel(x, y), color) || inANameBand(y))
                    continue;
                ASSERT_TRUE(y >= lane->area.top() - 1 && y <= lane->area.bottom() + 1)
                    << "drawn outside its lane at " << x << "," << y;
                found = found || std::abs(y - expected) <= 3;
            }
            ++columns;
            near += found;
        }
        EXPECT_GT(near, columns * 9 / 10) << "columns where the line lies at its value";
    }
    // A text may come in pieces, one for each font its characters need ("°" has its own).
    const QString texts = testing::paintedTexts(renderer_, shown, pictureSize).join(QString());
    for (const QString& title : c.axisTitles)
        EXPECT_TRUE(texts.contains(title)) << title.toStdString() << " missing from " << texts.toStdString();
    for (const PlotTrace& trace : shown.traces)
        EXPECT_TRUE(texts.contains(trace.name)) << "the legend lacks " << trace.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, TraceLayouts, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ManyTracesCase {
    const char* name;
    int traces;
    TraceArrangement arrangement;
    QSize size;
};

// The card's 32 inputs, and far more traces, in each layout and in a small picture too.
const ManyTracesCase manyTracesCases[] = {
    {"ThirtyTwoOverlaid", 32, TraceArrangement::ByUnit, {1000, 600}},
    {"ThirtyTwoLanes", 32, TraceArrangement::LanePerTrace, {1000, 600}},
    {"ThirtyTwoLanesSmall", 32, TraceArrangement::LanePerTrace, {400, 300}},
    {"TwoHundredOverlaid", 200, TraceArrangement::ByUnit, {1000, 600}},
    {"TwoHundredLanes", 200, TraceArrangement::LanePerTrace, {1000, 600}},
};

class ManyTraces : public TraceRendering, public ::testing::WithParamInterface<ManyTracesCase> {};

// The legend stays above the plot within a quarter of the picture, every entry is reached by
// scrolling it and hit where it is drawn; each lane is high enough for two labelled ticks, and
// every lane is reached by scrolling the lanes.
TEST_P(ManyTraces, StayReadableAndWithinReach) {
    const ManyTracesCase& c = GetParam();
    const TestLog log(QStringList(c.traces, QStringLiteral("В")), 1000, 500,
                      [](int t, qsizetype i) { return t + std::sin(double(i) * 0.01 * (t + 1)); });
    PlotPicture shown = picture(log, c.arrangement, {0, 0.5});
    const QRectF area(QPointF(), QSizeF(c.size));
    const double line = QFontMetricsF(QApplication::font()).height();
    std::set<int> entries;
    std::set<int> laned;
    for (shown.legendRow = 0; shown.legendRow < 100; ++shown.legendRow) {
        const PlotRenderer::Layout drawn = renderer_.layout(shown, area);
        SCOPED_TRACE(::testing::Message() << "legend row " << shown.legendRow);
        ASSERT_FALSE(drawn.legend.empty());
        EXPECT_LE(drawn.legendArea.bottom(), drawn.plotArea.top()) << "the legend covers the plot";
        EXPECT_LE(drawn.legendArea.height(), c.size.height() / 4.0 + line);
        for (const PlotRenderer::LegendEntry& entry : drawn.legend) {
            EXPECT_TRUE(drawn.legendArea.contains(entry.rect.center()));
            EXPECT_EQ(drawn.legendEntryAt(entry.rect.center()), entry.trace);
            entries.insert(entry.trace);
        }
        if (drawn.legendFirstRow + drawn.legendRowsShown >= drawn.legendRows)
            break;
    }
    EXPECT_EQ(int(entries.size()), c.traces) << "legend entries out of reach";
    for (shown.firstLane = 0; shown.firstLane < 1000; ++shown.firstLane) {
        const PlotRenderer::Layout drawn = renderer_.layout(shown, area);
        SCOPED_TRACE(::testing::Message() << "first lane " << shown.firstLane);
        ASSERT_FALSE(drawn.lanes.empty());
        for (std::size_t k = 0; k < drawn.lanes.size(); ++k) {
            const PlotRenderer::Lane& lane = drawn.lanes[k];
            EXPECT_GE(lane.area.height(), line * 2.5) << "lane " << k << " too low for two labels";
            EXPECT_GE(lane.left.labels.size(), 2) << "lane " << k;
            EXPECT_TRUE(drawn.plotArea.contains(lane.area)) << "lane " << k;
            if (k > 0) {
                EXPECT_GT(lane.area.top(), drawn.lanes[k - 1].area.bottom()) << "lanes overlap";
            }
            laned.insert(lane.content.traces.begin(), lane.content.traces.end());
        }
        if (drawn.firstLane + int(drawn.lanes.size()) >= drawn.laneCount)
            break;
    }
    EXPECT_EQ(int(laned.size()), c.traces) << "traces out of reach";
}

INSTANTIATE_TEST_SUITE_P(Traces, ManyTraces, ::testing::ValuesIn(manyTracesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture cannot scroll: at any size it draws every entry of its legend above the plot, and
// one of no size asked for grows until the plot keeps half the height.
TEST_F(TraceRendering, APictureDrawsItsWholeLegend) {
    for (const int traces : {32, 200}) {
        const TestLog log(QStringList(traces, QStringLiteral("В")), 1000, 50,
                          [](int t, qsizetype i) { return t + double(i % 7); });
        PlotPicture shown = picture(log, TraceArrangement::ByUnit, {0, 0.05});
        shown.scrolls = false;
        for (const QSize size : {QSize(1000, 600), QSize(400, 300)}) {
            SCOPED_TRACE(::testing::Message()
                         << traces << " traces, " << size.width() << "x" << size.height());
            const auto drawnAt = [&](int height) {
                const PlotRenderer::Layout drawn =
                    renderer_.layout(shown, QRectF(0, 0, size.width(), height));
                EXPECT_EQ(int(drawn.legend.size()), traces);
                EXPECT_EQ(drawn.legendRowsShown, drawn.legendRows);
                EXPECT_LE(drawn.legendArea.bottom(), drawn.plotArea.top()) << "the legend covers the plot";
                return drawn;
            };
            drawnAt(size.height());
            EXPECT_GE(drawnAt(renderer_.heightShowingAll(shown, size, 20000)).plotArea.height(),
                      size.height() / 2.0);
        }
    }
}

// The card's 32 inputs a lane each, one of them in kPa, in the window (lanes waiting below) and
// in a picture of every lane: each lane names its trace in a band of its own above it, which its
// line never enters; its axis title is whole, shared by the lanes of one unit one under the
// other, or the unit alone beside a lane too low for the whole title.
TEST_F(TraceRendering, LanesNameTheirTracesOffTheLineAndTitleTheirAxesWhole) {
    QStringList units(32, QStringLiteral("В"));
    units[3] = QStringLiteral("кПа");
    const TestLog log(units, 1000, 500,
                      [](int t, qsizetype i) { return t + std::sin(double(i) * 0.01 * (t + 1)); });
    PlotPicture window = picture(log, TraceArrangement::LanePerTrace, {0, 0.5});
    PlotPicture still = window;
    still.scrolls = false;
    const QSize tall(1000, renderer_.heightShowingAll(still, {1000, 600}, 20000));
    for (const auto& [shown, size] : {std::pair{window, QSize(1000, 600)}, std::pair{still, tall}}) {
        SCOPED_TRACE(::testing::Message() << (shown.scrolls ? "window" : "picture"));
        const QRectF area(0, 0, size.width(), size.height());
        const PlotRenderer::Layout drawn = renderer_.layout(shown, area);
        ASSERT_GE(drawn.lanes.size(), shown.scrolls ? 5u : 32u);
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            renderer_.paint(painter, shown, area);
        }
        for (const PlotRenderer::Lane& lane : drawn.lanes) {
            const int t = lane.content.traces.front();
            SCOPED_TRACE(::testing::Message() << "lane of trace " << t);
            EXPECT_LE(lane.nameArea.bottom(), lane.area.top()) << "the name's band overlaps the lane";
            EXPECT_GE(lane.nameArea.height(), QFontMetricsF(QApplication::font()).height());
            EXPECT_TRUE(drawn.plotArea.contains(lane.nameArea));
            EXPECT_GT(tracePixels(image, lane.nameArea.toAlignedRect(), traceColor(t)), 20) << "no name";
        }
        const QString texts = u'|' + testing::paintedTexts(renderer_, shown, size).join(u'|') + u'|';
        EXPECT_FALSE(texts.contains(u'…')) << "a title cut short: " << texts.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Напряжение, В"))) << texts.toStdString();
        // Lane 3's name, and its axis's title: the unit alone.
        EXPECT_TRUE(texts.contains(QStringLiteral("|кПа|"))) << texts.toStdString();
        if (!shown.scrolls) {
            EXPECT_TRUE(drawn.legend.empty()) << "each lane names its trace: a picture needs no legend";
            EXPECT_EQ(texts.count(QStringLiteral("Канал 31 (В)")), 1);
        }
    }
}

// A cursor and its label go through the lanes, never over the band that names a lane.
TEST_F(TraceRendering, CursorsLeaveTheLanesNamesWhole) {
    const TestLog log({"В", "В", "В"}, 1000, 500, [](int t, qsizetype i) { return t + double(i) / 500; });
    PlotPicture shown = picture(log, TraceArrangement::LanePerTrace, {0, 0.5});
    const PlotRenderer::Layout drawn = layout(shown);
    ASSERT_EQ(drawn.lanes.size(), 3u);
    const QRectF firstName = drawn.lanes.front().nameArea;
    // One on the first letters of the names, one further on.
    const double onTheNames = firstName.left() + QFontMetricsF(QApplication::font()).height();
    shown.cursors = {drawn.timeAt(onTheNames), drawn.timeAt(drawn.plotArea.center().x())};
    const QImage image = render(shown);
    const QColor cursor(60, 60, 60);
    const int line = int(QFontMetricsF(QApplication::font()).height());
    for (const PlotRenderer::Lane& lane : drawn.lanes) {
        SCOPED_TRACE(::testing::Message() << "lane of trace " << lane.content.traces.front());
        // The cursor's line and its label beside it, within the band (its edges are the frame's).
        const QRect overTheName(int(onTheNames) - 2, int(lane.nameArea.top()) + 1, 2 * line,
                                int(lane.nameArea.height()) - 2);
        EXPECT_EQ(tracePixels(image, overTheName, cursor), 0) << "a cursor over the name";
        const QRect inTheLane(int(onTheNames) - 1, int(lane.area.top()), 3, int(lane.area.height()));
        EXPECT_GT(tracePixels(image, inTheLane, cursor), int(lane.area.height()) / 4)
            << "no cursor in the lane";
    }
}

// However low a lane and whatever its values' span, its tick labels stand at least a line apart
// (a span that a step of 5 leaves one tick in and a step of 2 four, in a lane of two labels).
TEST_F(TraceRendering, LaneTickLabelsStayALineApart) {
    const TestLog log(QStringList(32, QStringLiteral("В")), 1000, 500,
                      [](int t, qsizetype i) { return (0.5 + t * 0.3) * std::sin(double(i) * 0.01 + t); });
    PlotPicture shown = picture(log, TraceArrangement::LanePerTrace, {0, 0.5});
    const double line = QFontMetricsF(QApplication::font()).height();
    for (const QSize size : {QSize(1000, 600), QSize(400, 300)}) {
        for (shown.firstLane = 0; shown.firstLane < 32; ++shown.firstLane) {
            const PlotRenderer::Layout drawn = renderer_.layout(shown, QRectF(QPointF(), QSizeF(size)));
            for (const PlotRenderer::Lane& lane : drawn.lanes) {
                const std::vector<double>& ticks = lane.left.ticks.values;
                SCOPED_TRACE(::testing::Message() << size.height() << " high, lane of " << lane.left.low
                                                  << " to " << lane.left.high);
                EXPECT_GE(ticks.size(), 2);
                for (std::size_t k = 1; k < ticks.size(); ++k)
                    EXPECT_GE(std::abs(lane.yOf(lane.left, ticks[k]) - lane.yOf(lane.left, ticks[k - 1])),
                              line);
            }
        }
    }
}

// CIE L*a*b* of an sRGB colour, to tell how far apart two colours look.
std::array<double, 3> labOf(const QColor& color) {
    const auto linear = [](double u) {
        return u > 0.04045 ? std::pow((u + 0.055) / 1.055, 2.4) : u / 12.92;
    };
    const double r = linear(color.redF());
    const double g = linear(color.greenF());
    const double b = linear(color.blueF());
    const auto f = [](double t) {
        return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
    };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

// Each of the card's 32 inputs has a colour of its own that stays apart from every other and
// shows on white.
TEST(TracePalette, GivesEveryInputOfTheCardAColourApart) {
    for (int i = 0; i < TraceColors; ++i) {
        const auto one = labOf(traceColor(i));
        EXPECT_LT(one[0], 80) << "colour " << i << " is too light for white";
        for (int j = 0; j < i; ++j) {
            const auto other = labOf(traceColor(j));
            const double distance = std::hypot(one[0] - other[0], one[1] - other[1], one[2] - other[2]);
            EXPECT_GT(distance, 15) << "colours " << j << " and " << i << " look alike";
        }
    }
    EXPECT_EQ(traceColor(TraceColors), traceColor(0));
}

// Hidden traces give their place up: two units with one hidden is one axis again.
TEST_F(TraceRendering, HiddenTracesLeaveTheLayoutAndThePicture) {
    const TestLog log({"В", "°C"}, 100, 300, [](int c, qsizetype i) { return c * 30 + double(i % 17); });
    PlotPicture shown = picture(log, TraceArrangement::ByUnit, {0, 3});
    shown.traces[1].visible = false;
    const PlotRenderer::Layout drawn = layout(shown);
    ASSERT_EQ(drawn.lanes.size(), 1u);
    EXPECT_FALSE(drawn.lanes[0].content.hasRightAxis());
    EXPECT_EQ(drawn.legend.size(), 2u) << "a hidden trace keeps its legend entry, to be shown again";
    const QImage image = render(shown);
    for (int y = int(drawn.plotArea.top()); y < int(drawn.plotArea.bottom()); ++y)
        for (int x = int(drawn.plotArea.left()); x < int(drawn.plotArea.right()); ++x)
            ASSERT_FALSE(isTracePixel(image.pixel(x, y), shown.traces[1].color)) << x << "," << y;
}

struct GapView {
    const char* name;
    TimeRange range;
};

const GapView gapViews[] = {
    {"Whole", {0, 3}},
    {"GapAtTheLeftEdge", {1.2, 2.2}},
    {"GapAtTheRightEdge", {0.5, 1.3}},
    {"ZoomedIn", {0.95, 1.6}},
};

class GapsInTraces : public TraceRendering, public ::testing::WithParamInterface<GapView> {};

// Scans 0 to 999 at 1000 per second, 500 lost, scans 1500 to 2999: nothing is drawn over the
// lost half second, and the line runs right up to it on both sides.
TEST_P(GapsInTraces, ShowAsGapsNeverBridgedByALine) {
    const TestLog log({"В"}, 1000, 2500, [](int, qsizetype i) { return std::sin(double(i) * 0.01) * 2; },
                      {{1000, 500}});
    const PlotPicture shown = picture(log, TraceArrangement::ByUnit, GetParam().range);
    const PlotRenderer::Layout drawn = layout(shown);
    const QImage image = render(shown);
    const QColor color = shown.traces[0].color;
    const auto columnHasLine = [&](int x) {
        for (int y = int(drawn.plotArea.top()); y < int(drawn.plotArea.bottom()); ++y)
            if (isTracePixel(image.pixel(x, y), color))
                return true;
        return false;
    };
    const double gapFrom = std::max(drawn.xOf(0.999), drawn.plotArea.left());
    const double gapTo = std::min(drawn.xOf(1.5), drawn.plotArea.right());
    for (int x = int(gapFrom) + 3; x < int(gapTo) - 2; ++x)
        ASSERT_FALSE(columnHasLine(x)) << "a line across the gap at x = " << x;
    if (gapFrom - 4 > drawn.plotArea.left()) {
        EXPECT_TRUE(columnHasLine(int(gapFrom) - 2)) << "the line before the gap stops short";
    }
    if (gapTo + 4 < drawn.plotArea.right()) {
        EXPECT_TRUE(columnHasLine(int(gapTo) + 2)) << "the line after the gap starts late";
    }
    // The points break exactly once, at the first scan after the gap.
    const auto points = decimate(*shown.traces[0].readings, GetParam().range, int(drawn.plotArea.width()));
    std::vector<double> breaks;
    for (const Reading& p : points)
        if (Decimator::isBreak(p))
            breaks.push_back(p.seconds);
    EXPECT_EQ(breaks, std::vector<double>{1.5});
}

INSTANTIATE_TEST_SUITE_P(Views, GapsInTraces, ::testing::ValuesIn(gapViews),
                         [](const auto& info) { return std::string(info.param.name); });

// A gap narrower than a pixel column still breaks the line, and a column never sums up readings
// from both sides of it.
TEST(GapDecimation, NarrowGapsBreakTheLineInsideAColumn) {
    // The gap lies in the middle of the column of 5,0 to 5,1 s.
    const TestLog log({"В"}, 1000, 10000, [](int, qsizetype i) { return i < 5050 ? 1.0 : -1.0; },
                      {{5050, 1}});
    const LogChannelTrace trace(log.recording, 0);
    const auto points = decimate(trace, {0, 10.001}, 100);
    int breaks = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (Decimator::isBreak(points[k])) {
            ++breaks;
            continue;
        }
        // Values of one side only: 1 before the gap, -1 after it.
        EXPECT_EQ(points[k].value, breaks > 0 ? -1.0 : 1.0) << "point " << k;
    }
    EXPECT_EQ(breaks, 1);
}

// A column of many runs is one stroke, joined to nothing after it, even where its last run goes
// on into the next column.
TEST(GapDecimation, AColumnOfManyRunsJoinsNothingAfterIt) {
    // Two scans alone, each followed by a lost one, then a run of 100 scans.
    const TestLog log({"В"}, 1000, 102, [](int, qsizetype i) { return double(i % 5); }, {{1, 1}, {2, 1}});
    const LogChannelTrace trace(log.recording, 0);
    const auto points = decimate(trace, {0, trace.timeAt(trace.size() - 1)}, 10);
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[0].seconds, points[1].seconds) << "the first column is one stroke";
    EXPECT_TRUE(Decimator::isBreak(points[2]));
    EXPECT_GT(points[2].seconds, 0.004) << "the break comes after the column, in the run that goes on";
    EXPECT_EQ(std::count_if(points.begin(), points.end(), Decimator::isBreak), 1);
}

// Points kept for one view are not those of another: another range, another number of columns
// or another channel of the same log, as many readings of the same revision, is worked out anew.
TEST(KeptDecimation, IsWorkedOutAnewForAnotherView) {
    const TestLog log({"В", "В"}, 100, 10000, [](int c, qsizetype i) {
        return c == 0 ? std::sin(double(i) * 0.01) : double(i % 17);
    });
    const LogChannelTrace channel0(log.recording, 0);
    const LogChannelTrace channel1(log.recording, 1);
    const TimeRange kept{10, 60};
    const struct {
        const char* name;
        const Trace& trace;
        TimeRange range;
        int columns;
    } views[] = {
        {"another first time", channel0, {15, 60}, 300},
        {"another last time", channel0, {10, 55}, 300},
        {"other columns", channel0, kept, 301},
        {"another channel", channel1, kept, 300},
    };
    for (const auto& view : views) {
        Decimator decimator;
        decimator.points(channel0, kept, 300);
        const auto& got = decimator.points(view.trace, view.range, view.columns);
        const auto expected = decimate(view.trace, view.range, view.columns);
        ASSERT_EQ(got.size(), expected.size()) << view.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].seconds, expected[i].seconds) << view.name << ", point " << i;
            ASSERT_EQ(got[i].value, expected[i].value) << view.name << ", point " << i;
        }
    }
}

struct NearestCase {
    const char* name;
    double seconds;
    qsizetype reading;
};

// Readings at 0, 1, 2 and 3 ms, then 6 lost, then 10, 11 ms.
const NearestCase nearestCases[] = {
    {"BeforeTheFirst", -5, 0},
    {"OnAReading", 0.002, 2},
    {"NearerTheEarlier", 0.0012, 1},
    {"NearerTheLater", 0.0018, 2},
    {"MidwayTakesTheEarlier", 0.0025, 2},
    {"InAGapNearerItsStart", 0.005, 3},
    {"InAGapNearerItsEnd", 0.008, 4},
    {"AfterTheLast", 99, 5},
};

class NearestReading : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestReading, IsTheReadingNearestInTime) {
    const TestLog log({"В"}, 1000, 6, [](int, qsizetype i) { return double(i); }, {{4, 6}});
    const LogChannelTrace trace(log.recording, 0);
    EXPECT_EQ(nearestReading(trace, GetParam().seconds), GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Times, NearestReading, ::testing::ValuesIn(nearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The readout writes each value as its file does: its separator, its decimals, trailing zeros.
TEST(Readout, WritesEachValueAsItsFileDoes) {
    const TestLog volts({"В"}, 1000, 3, [](int, qsizetype i) { return 0.124 + double(i); });
    const TestLog degrees({"°C"}, 1000, 3, [](int, qsizetype i) { return 21.5 - double(i); }, {}, {'.', 1});
    PlotPicture shown;
    shown.traces = volts.traces();
    for (PlotTrace trace : degrees.traces()) {
        trace.name = QStringLiteral("b.csv: ") + trace.name;
        shown.traces.push_back(trace);
    }
    shown.range = {0, 0.002};
    EXPECT_EQ(readoutText(shown, 0.0011, QLocale(QLocale::Russian, QLocale::Russia)),
              QStringLiteral("t = 0,001 с · Канал 0 (В): 1,1240 В · b.csv: Канал 0 (°C): 20.5 °C"));
    shown.traces[0].visible = false;
    // The time is the reading's own, not the pointer's.
    EXPECT_EQ(readoutText(shown, 1, QLocale::c()),
              QStringLiteral("t = 0.002 с · b.csv: Канал 0 (°C): 19.5 °C"));
    // Readings of different times each come after their own.
    shown.traces[0].visible = true;
    shown.traces[1].offset = 0.0005;
    EXPECT_EQ(
        readoutText(shown, 0.0011, QLocale::c()),
        QStringLiteral("t = 0.001 с · Канал 0 (В): 1,1240 В · t = 0.0015 с · b.csv: Канал 0 (°C): 20.5 °C"));
}

// Times at the ends of the doubles: every text stays short, written in the exponent form, and no
// conversion leaves its range (the Sanitize build checks that).
TEST(Readout, TimesAtTheEndsOfTheDoublesStayShort) {
    ReadingSeries series;
    const std::vector<Reading> readings{{-1e308, 1}, {1e308, 2}};
    series.append(readings);
    PlotPicture shown;
    shown.traces.push_back({std::make_shared<SeriesTrace>(series), QStringLiteral("r"), QStringLiteral("В"),
                            traceColor(0), 0, ValueFormat{',', 1, 1}, true, 0});
    shown.range = {-1e308, 1e308};
    const QString readout = readoutText(shown, 5e307, QLocale::c());
    EXPECT_EQ(readout, QStringLiteral("t = 1e+308 с · r: 2,0 В"));
    const QString cursors = cursorText(shown, -1e308, 1e308, QLocale::c());
    EXPECT_LT(cursors.size(), 200) << cursors.toStdString();
    EXPECT_TRUE(cursors.contains(QStringLiteral("e+308"))) << cursors.toStdString();
}

// Values written with an exponent keep their digits, and varying decimals each keep their own.
TEST(Readout, WritesValuesOfAnExponentAndOfVaryingDecimals) {
    ReadingSeries series;
    const std::vector<Reading> readings{{0, 1e-5}, {1, 0.5}};
    series.append(readings);
    PlotTrace trace;
    trace.readings = std::make_shared<SeriesTrace>(series);
    trace.valueFormat.note(0, 5);
    EXPECT_EQ(readingText(trace, 1e-5), QStringLiteral("0.00001"));
    trace.valueFormat.note(',', 1);
    EXPECT_EQ(readingText(trace, 0.5), QStringLiteral("0,5"));
    EXPECT_EQ(readingText(trace, 1e-5), QStringLiteral("0,00001"));
}

// Against a plain walk over every scan: for cursors anywhere, in either order, in a gap or
// beyond the readings.
TEST(CursorStatistics, MatchAPlainComputation) {
    std::mt19937 random(9);
    std::normal_distribution<double> noise(0, 2);
    std::vector<double> values;
    for (int i = 0; i < 60000; ++i)
        values.push_back(float(noise(random)));
    const TestLog log({"В"}, 2000, 60000, [&](int, qsizetype i) { return values[std::size_t(i)]; },
                      {{7000, 3000}, {20000, 1}, {45000, 12345}});
    const LogChannelTrace trace(log.recording, 0);
    const double last = trace.timeAt(trace.size() - 1);
    std::uniform_real_distribution<double> anyTime(-1, last + 1);
    std::vector<std::pair<double, double>> pairs{
        {3.6, 4.9}, {5.0, 3.0}, {-1, last + 1}, {4.0, 4.0}, {3.55, 3.6}};
    for (int k = 0; k < 200; ++k)
        pairs.emplace_back(anyTime(random), anyTime(random));
    const auto nearest = [&](double t) {
        qsizetype best = 0;
        for (qsizetype i = 1; i < trace.size(); ++i)
            if (std::abs(trace.timeAt(i) - t) < std::abs(trace.timeAt(best) - t))
                best = i;
        return best;
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(::testing::Message() << "cursors at " << a << " and " << b);
        double min = INFINITY;
        double max = -INFINITY;
        double sum = 0;
        qint64 count = 0;
        for (qsizetype i = 0; i < trace.size(); ++i) {
            const double t = trace.timeAt(i);
            if (t < std::min(a, b) || t > std::max(a, b))
                continue;
            min = std::min(min, trace.valueAt(i));
            max = std::max(max, trace.valueAt(i));
            sum += trace.valueAt(i);
            ++count;
        }
        const CursorSpan span = cursorSpan(trace, a, b);
        ASSERT_EQ(span.between.count, count);
        ASSERT_TRUE(span.hasDelta);
        const double later = trace.valueAt(nearest(std::max(a, b)));
        const double earlier = trace.valueAt(nearest(std::min(a, b)));
        ASSERT_EQ(span.delta, later - earlier);
        if (count == 0)
            continue;
        ASSERT_EQ(span.between.min, min);
        ASSERT_EQ(span.between.max, max);
        ASSERT_NEAR(span.between.mean(), sum / double(count), 1e-9);
    }
}

TEST(CursorStatistics, TextGivesTheTimeBetweenItsInverseAndEachTracesFigures) {
    const TestLog log({"В", "°C"}, 100, 101,
                      [](int c, qsizetype i) { return c == 0 ? double(i) / 100 : 20.0 + double(i % 2); }, {},
                      {',', 2});
    PlotPicture shown;
    shown.traces = log.traces();
    shown.range = {0, 1};
    EXPECT_EQ(cursorText(shown, 0.5, 0.25, QLocale(QLocale::Russian, QLocale::Russia)),
              QStringLiteral("Курсоры A = 0,500 с, B = 0,250 с: Δt = 0,250 с, 1/Δt = 4 Гц\n"
                             "Канал 0 (В): Δ = 0,25 В, мин. 0,25 В, макс. 0,50 В, среднее 0,375 В\n"
                             "Канал 1 (°C): Δ = -1,00 °C, мин. 20,00 °C, макс. 21,00 °C, среднее 20,500 °C"));
}

} // namespace
} // namespace kestrova::plot
