/*
 * Paints plots into off-screen images and checks them through the colour of the line's pixels, the
 * renderer's computed layout and the texts of an SVG picture. The first group of tests shares one
 * fixture, whose sine readings and fixed Russian locale determine the expected labels and title;
 * one of them also needs a stored reference image. The second group feeds values and times at the
 * limits of a double through the same calls, with a Qt message handler installed while painting.
 * Both find the line by colour alone, so anything else painted clearly blue would be taken for it.
 * Fonts come from QApplication, which must exist before a test is constructed.
 */
#include "plot_renderer.h"
#include "plot_view.h"
#include "svg_texts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kestrova::plot {
namespace {

// Some limits below derive from this width: 480 columns make 360 that must hold the line and 9
// that may differ.
const QSize pictureSize(480, 300);
const QString referencePath = QStringLiteral(KESTROVA_PLOT_TEST_DATA "/plot_reference.png");

// The line's colour, and nothing else in the picture: blue well above red.
bool isLinePixel(QRgb pixel) {
    // Greys and white have equal channels and fail. Since blue ends at 255, a pixel with red of
    // 195 or more never counts, which leaves out faint blended edges.
    return qBlue(pixel) > qRed(pixel) + 60;
}

struct ColumnSpan {
    // -1 means that the column has no line pixel; top and bottom leave that state together.
    int top = -1;
    int bottom = -1;
};

std::vector<ColumnSpan> lineSpans(const QImage& image) {
    std::vector<ColumnSpan> spans(static_cast<std::size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isLinePixel(image.pixel(x, y)))
                continue;
            ColumnSpan& span = spans[static_cast<std::size_t>(x)];
            // Rows run downwards, so the first hit in a column is its top and the latest one its
            // bottom. Holes between the two are not recorded.
            if (span.top < 0)
                span.top = y;
            span.bottom = y;
        }
    }
    return spans;
}

// Ten seconds of a sine with a fast ripple, 2000 readings: more than the picture has columns.
class PlotRendering : public ::testing::Test {
protected:
    PlotRendering() : renderer_(QLocale(QLocale::Russian, QLocale::Russia), QApplication::font()) {
        std::vector<Reading> readings;
        // Both ends count: 2001 readings, 5 ms apart, from 0 to 10 s. The title test expects that
        // number.
        for (int i = 0; i <= 2000; ++i) {
            const double t = i * 0.005;
            readings.push_back({t, std::sin(t * 0.6) + 0.05 * std::sin(t * 40)});
        }
        series_.append(readings);
    }

    // The format {',', 3} belongs to the file, not to the locale: the title's figures follow it.
    // The last member, empty here, holds the status text in SaysWhyThePlotIsEmpty.
    PlotPicture picture() const { return {series_, {0, 10}, QStringLiteral("Result_7.csv"), {',', 3}, {}}; }

    QImage render() const {
        // QImage leaves its pixels uninitialised, so the colour checks depend on paint() covering
        // the whole area.
        QImage image(pictureSize, QImage::Format_RGB32);
        QPainter painter(&image);
        renderer_.paint(painter, picture(), QRectF(QPointF(), QSizeF(pictureSize)));
        return image;
    }

    ReadingSeries series_;
    PlotRenderer renderer_;
};

// Compared by structure, not pixel by pixel: in each column the line covers the same rows as
// in the reference, give or take two, and it never leaves the plot area.
TEST_F(PlotRendering, DrawsTheLineWhereTheReferenceHasIt) {
    const QImage image = render();
    // Setting the variable, even to an empty value, replaces the reference and skips the
    // comparison, so a run without it must follow to test anything.
    if (qEnvironmentVariableIsSet("KESTROVA_PLOT_WRITE_REFERENCE")) {
        ASSERT_TRUE(image.save(referencePath));
        GTEST_SKIP() << "reference written to " << referencePath.toStdString();
    }
    const QImage reference(referencePath);
    // A file that fails to load gives a null image of size 0 by 0. Stopping here keeps the loop
    // below from indexing an empty vector.
    ASSERT_EQ(reference.size(), pictureSize);
    const auto got = lineSpans(image);
    const auto expected = lineSpans(reference);
    int columnsWithLine = 0;
    int differing = 0;
    for (std::size_t x = 0; x < got.size(); ++x) {
        // Counted in the reference, so that a blank reference cannot match a blank picture and
        // pass.
        columnsWithLine += expected[x].top >= 0;
        // Presence is compared separately because -1 against a line at row 1 differs by only 2,
        // which the tolerance would accept.
        if ((got[x].top < 0) != (expected[x].top < 0) || std::abs(got[x].top - expected[x].top) > 2 ||
            std::abs(got[x].bottom - expected[x].bottom) > 2)
            ++differing;
    }
    EXPECT_GT(columnsWithLine, pictureSize.width() * 3 / 4);
    EXPECT_LE(differing, pictureSize.width() / 50) << "columns whose line differs from the reference";

    const QRectF plot = renderer_.layout(picture(), QRectF(QPointF(), QSizeF(pictureSize))).plotArea;
    // The aligned rectangle already rounds outwards to whole pixels; one more on each side leaves
    // room for the line's width and smoothing.
    const QRect allowed = plot.toAlignedRect().adjusted(-1, -1, 1, 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isLinePixel(image.pixel(x, y))) {
                ASSERT_TRUE(allowed.contains(x, y))
                    << "line pixel outside the plot area at " << x << "," << y;
            }
        }
    }
}

// The texts of an SVG picture: the ticks at round values in the user's locale, the axis titles.
TEST_F(PlotRendering, LabelsTheAxesAtRoundValuesInTheUsersLocale) {
    const QStringList texts = testing::paintedTexts(renderer_, picture(), pictureSize);
    const QStringList expected{// time, then volts, then the axis titles
                               "0",    "2",   "4",   "6",   "8",        "10",           "-1,0",
                               "-0,5", "0,0", "0,5", "1,0", "Время, с", "Напряжение, В"};
    // The list is searched for whole strings, so "10" does not stand in for a missing "0".
    for (const QString& label : expected)
        EXPECT_TRUE(texts.contains(label))
            << label.toStdString() << " missing from " << texts.join('|').toStdString();
    const auto layout = renderer_.layout(picture(), QRectF(QPointF(), QSizeF(pictureSize)));
    EXPECT_EQ(layout.timeLabels, QStringList({"0", "2", "4", "6", "8", "10"}));
}

TEST_F(PlotRendering, TitlesWithTheFileCountAndStatsInViewInTheFilesOwnFormat) {
    PlotPicture shown = picture();
    shown.range = {0, 2.5};
    const QString title = renderer_.layout(shown, QRectF(QPointF(), QSizeF(pictureSize))).title;
    // Readings 0 to 500 lie in view; the file writes a decimal comma and three decimals.
    const ValueStats stats = series_.stats(0, 501);
    // QString::number writes a point whatever the locale, hence the replacement by the file's
    // comma.
    const auto number = [](double v, int decimals) {
        return QString::number(v, 'f', decimals).replace('.', ',');
    };
    // The count covers the whole series, while the figures cover only the view. The mean takes
    // four decimals, one more than the file's three.
    EXPECT_EQ(title,
              QStringLiteral("Result_7.csv — измерений: 2001 — в окне: мин. %1 В, макс. %2 В, среднее %3 В")
                  .arg(number(stats.min, 3), number(stats.max, 3), number(stats.mean(), 4)));
}

TEST_F(PlotRendering, SaysWhyThePlotIsEmpty) {
    const ReadingSeries empty;
    const PlotPicture waiting{empty, {0, 10}, {}, {}, QStringLiteral("Ожидание")};
    QImage image(pictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    renderer_.paint(painter, waiting, QRectF(QPointF(), QSizeF(pictureSize)));
    // The painter is still in scope when the pixels are read, so it is ended explicitly first.
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(isLinePixel(image.pixel(x, y)));
    EXPECT_EQ(renderer_.layout(waiting, QRectF(QPointF(), QSizeF(pictureSize))).title,
              QStringLiteral("Нет файла"));
}

struct ExtremeCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<Reading> readings;
};

class ExtremeValues : public ::testing::TestWithParam<ExtremeCase> {};

// Qt may call a message handler from any thread, and the handler is a plain function without state
// of its own, hence a global atomic.
std::atomic<int> qtWarnings{0};

// Counts warnings and anything graver. While it is installed, no message is printed.
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        ++qtWarnings;
}

// Every finite value draws: a line inside the plot area, finite axes, short labels (in the
// exponent form where the plain one would run to hundreds of digits), and no warning from Qt
// about coordinates that are not numbers.
TEST_P(ExtremeValues, DrawALineWithShortLabels) {
    ReadingSeries series;
    series.append(GetParam().readings);
    const PlotRenderer renderer(QLocale(QLocale::Russian, QLocale::Russia), QApplication::font());
    const PlotPicture shown{series, PlotView().range(series), QStringLiteral("Result.csv"), {',', 1}, {}};
    const QRectF area(QPointF(0, 0), QSizeF(pictureSize));
    QImage image(pictureSize, QImage::Format_RGB32);
    // The counter is shared by all cases, so each starts it afresh.
    qtWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    {
        // The inner scope destroys the painter while the handler is still installed, so warnings
        // from ending the painting count too.
        QPainter painter(&image);
        renderer.paint(painter, shown, area);
    }
    // Restored ahead of the checks, since a failed ASSERT returns from the test at once.
    qInstallMessageHandler(previous);
    EXPECT_EQ(qtWarnings, 0);
    const auto layout = renderer.layout(shown, area);
    const PlotRenderer::ValueAxis& axis = layout.lanes.front().left;
    EXPECT_TRUE(std::isfinite(axis.low) && std::isfinite(axis.high));
    // Strict even for AllLarge, whose three equal readings have no span of their own.
    EXPECT_LT(axis.low, axis.high);
    EXPECT_GE(axis.labels.size(), 2) << axis.labels.join(u'|').toStdString();
    for (const QString& label : axis.labels + layout.timeLabels) {
        EXPECT_LE(label.size(), 24) << label.toStdString();
        EXPECT_FALSE(label.contains(QStringLiteral("inf")) || label.contains(QStringLiteral("nan")))
            << label.toStdString();
    }
    EXPECT_LE(layout.title.size(), 160) << layout.title.toStdString();
    EXPECT_FALSE(layout.title.contains(QStringLiteral("inf")) || layout.title.contains(QStringLiteral("nan")))
        << layout.title.toStdString();
    const QRect allowed = layout.plotArea.toAlignedRect().adjusted(-1, -1, 1, 1);
    int linePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isLinePixel(image.pixel(x, y))) {
                ++linePixels;
                ASSERT_TRUE(allowed.contains(x, y))
                    << "line pixel outside the plot area at " << x << "," << y;
            }
        }
    }
    // Without this a picture with no line at all would pass the loop above.
    EXPECT_GT(linePixels, 10);
}

const double largest = std::numeric_limits<double>::max();
// The smallest positive double: halving it rounds to 0, so a midpoint or step computed from it can
// vanish.
const double smallest = std::numeric_limits<double>::denorm_min();

// 1e308 minus -1e308 exceeds the largest double, about 1.8e308, so a plain subtraction gives
// infinity. Near 1e20 neighbouring doubles lie 16384 apart, so the steps of 1e5 in LateTimes
// remain distinct times. OneLateTime repeats one time, which leaves a time span of zero.
const ExtremeCase extremeCases[] = {
    {"LargeOfBothSigns", {{1, 1e308}, {2, -1e308}, {3, 1e308}}},
    {"AllLarge", {{1, 1e308}, {2, 1e308}, {3, 1e308}}},
    {"LargestOfBothSigns", {{1, largest}, {2, -largest}, {3, 0}}},
    {"SmallestSubnormals", {{1, smallest}, {2, 2 * smallest}, {3, smallest}}},
    {"ZeroAndTheSmallest", {{1, 0}, {2, smallest}, {3, 0}}},
    {"TinyNormals", {{1, 1e-300}, {2, 3e-300}, {3, 2e-300}}},
    {"LargeAndTiny", {{1, 1e300}, {2, 1e-300}, {3, -1e300}}},
    {"LateTimes", {{1e20, 1}, {1e20 + 1e5, 2}, {1e20 + 2e5, 1.5}}},
    {"OneLateTime", {{1e20, 1}, {1e20, 2}}},
    {"TimesOfBothSigns", {{-1e308, 1}, {0, 2}, {1e308, 1.5}}},
};

INSTANTIATE_TEST_SUITE_P(Values, ExtremeValues, ::testing::ValuesIn(extremeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::plot
