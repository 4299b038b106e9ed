/*
 * Runs LinePrinter on a QPrinter whose engines are replaced by one that records the job's calls
 * and prints nothing. Both tests send enough lines to force a page feed, then compare the recorded
 * order of begin, newPage, abort and end. In one the page feed fails and the job must be aborted;
 * in the other it must end normally.
 */
#include "help_window/line_printer.h"
#include "platform/failure.h"
#include "support/printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A printer whose job a test can watch: what the painter asked of it, and a page feed that fails.
class WatchedEngine final : public QPaintEngine, public QPrintEngine {
public:
    // Only begin, newPage, abort and end are recorded, in the order they arrive, so expected lists
    // do not depend on how the text is drawn.
    QStringList calls;
    bool newPageFails = false;

    bool begin(QPaintDevice* /*device*/) override {
        calls << QStringLiteral("begin");
        state_ = QPrinter::Active;
        return true;
    }
    bool end() override {
        calls << QStringLiteral("end");
        // The painter's end follows an abort as well; the aborted state must outlast it instead of
        // turning into Idle.
        if (state_ != QPrinter::Aborted)
            state_ = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState& /*state*/) override {}
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override {}
    void drawTextItem(const QPointF& /*p*/, const QTextItem& /*textItem*/) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey /*key*/, const QVariant& /*value*/) override {}
    // Resolution and page layout get real answers; other keys get an invalid QVariant.
    QVariant property(PrintEnginePropertyKey key) const override {
        switch (key) {
        case PPK_Resolution:
            return Dpi;
        case PPK_QPageLayout:
            return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        default:
            return {};
        }
    }
    bool newPage() override {
        calls << QStringLiteral("newPage");
        return !newPageFails;
    }
    bool abort() override {
        calls << QStringLiteral("abort");
        state_ = QPrinter::Aborted;
        return true;
    }
    // The page measures 8 x 72 = 576 by 11 x 72 = 792 dots. Its height decides how many lines fit
    // before a page feed.
    int metric(QPaintDevice::PaintDeviceMetric metric) const override {
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return 8 * Dpi;
        case QPaintDevice::PdmHeight:
            return 11 * Dpi;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return Dpi;
        case QPaintDevice::PdmWidthMM:
            return 210;
        case QPaintDevice::PdmHeightMM:
            return 297;
        case QPaintDevice::PdmNumColors:
            return 256;
        case QPaintDevice::PdmDepth:
            return 8;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // This metric is the pixel ratio times Qt's fixed scale, so a ratio of 1 is the scale
            // itself.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return state_; }

private:
    static constexpr int Dpi = 72;
    QPrinter::PrinterState state_ = QPrinter::Idle;
};

class WatchedPrinter final : public QPrinter {
public:
    // setEngines is protected in QPrinter, hence the subclass. The one object serves as both print
    // and paint engine, and as a member it is already built when this body runs.
    WatchedPrinter() { setEngines(&engine, &engine); }
    WatchedEngine engine;
};

// Enough lines to need a second page.
QStringList twoPagesOfLines() {
    // On a page of 792 dots, 200 lines would fit only at less than 4 dots each.
    return QStringList(200, QStringLiteral("Строка справки"));
}

// A failure part-way through leaves the job unfinished: it is aborted before the painter ends
// it, so the printer drops it instead of printing half a document as if it were whole.
TEST(LinePrinter, AFailurePartWayAbortsTheJobInsteadOfEndingIt) {
    WatchedPrinter printer;
    printer.engine.newPageFails = true;
    bool failed = false;
    try {
        // Declared inside the try block, paper is destroyed before the handler runs, so the list
        // of calls is complete when it is compared.
        LinePrinter paper(printer);
        for (const QString& line : twoPagesOfLines())
            paper.print(line);
        paper.endDocument();
    } catch (const Failure& failure) {
        // A Failure with another number leaves failed false, and the test fails.
        failed = failure.number() == Failure::PrinterError;
    }
    EXPECT_TRUE(failed);
    // The exact list also shows that no second page feed was tried after the failed one.
    EXPECT_EQ(printer.engine.calls, (QStringList{"begin", "newPage", "abort", "end"}));
}

TEST(LinePrinter, AWholeDocumentIsEndedOnce) {
    WatchedPrinter printer;
    {
        // The inner block destroys paper before the calls are read, so a second end from its
        // destructor would be counted.
        LinePrinter paper(printer);
        for (const QString& line : twoPagesOfLines())
            paper.print(line);
        paper.endDocument();
    }
    const QStringList& calls = printer.engine.calls;
    // The number of page feeds depends on the font's line height, so only their presence is
    // checked.
    EXPECT_TRUE(calls.contains(QStringLiteral("newPage")));
    EXPECT_EQ(calls.count(QStringLiteral("end")), 1);
    EXPECT_EQ(calls.last(), QStringLiteral("end"));
    EXPECT_FALSE(calls.contains(QStringLiteral("abort")));
}

} // namespace
} // namespace kestrova
