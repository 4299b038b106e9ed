#include "line_printer.h"

#include "platform/failure.h"

#include <QPrinter>

namespace kestrova {
namespace {

// A tab advances to the next multiple of eight average characters, as on a text terminal.
constexpr int CharactersPerTab = 8;

} // namespace

LinePrinter::~LinePrinter() {
    // The painter would end the document on its way out. Qt's PDF and CUPS engines cannot
    // abort a job; there the painter still ends it.
    if (painter_.isActive())
        printer_.abort();
}

void LinePrinter::beginDocument() {
    if (!painter_.begin(&printer_))
        throw Failure::printerError();
    // The painter's origin is the top left of the printable area.
    printableArea_ = QRectF(QPointF(0, 0), printer_.pageRect(QPrinter::DevicePixel).size());
    painter_.setClipRect(printableArea_);
    layout_.setWrapMode(QTextOption::NoWrap);
    layout_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout_.setTabStopDistance(CharactersPerTab * painter_.fontMetrics().averageCharWidth());
}

void LinePrinter::print(const QString& line) {
    if (!painter_.isActive())
        beginDocument();
    const qreal lineHeight = painter_.fontMetrics().lineSpacing();
    // Lines past the bottom go on to a new page.
    if (top_ > 0 && top_ + lineHeight > printableArea_.height()) {
        if (!printer_.newPage())
            throw Failure::printerError();
        top_ = 0;
    }
    painter_.drawText(QRectF(0, top_, printableArea_.width(), lineHeight), line, layout_);
    top_ += lineHeight;
}

void LinePrinter::endDocument() {
    if (painter_.isActive() && !painter_.end())
        throw Failure::printerError();
    if (printer_.printerState() == QPrinter::Error)
        throw Failure::printerError();
}

} // namespace kestrova
