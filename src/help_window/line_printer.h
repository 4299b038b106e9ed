#pragma once

#include <QPainter>
#include <QRectF>
#include <QTextOption>

class QPrinter;
class QString;

namespace kestrova {

// Prints text lines one below the other, from the top left of the printable area, in the
// printer's default font. A line is never wrapped: what runs past the right edge is cut off.
// The document begins with the first line. One that is not ended, because a failure part-way
// unwinds, is aborted rather than handed to the printer as if it were whole.
class LinePrinter {
public:
    explicit LinePrinter(QPrinter& printer) : printer_(printer) {}
    ~LinePrinter();
    LinePrinter(const LinePrinter&) = delete;
    LinePrinter& operator=(const LinePrinter&) = delete;

    void print(const QString& line);
    // Hands the document to the printer; nothing at all when no line was printed.
    void endDocument();

private:
    void beginDocument();

    QPrinter& printer_;
    QPainter painter_;
    QRectF printableArea_;
    QTextOption layout_;
    qreal top_ = 0;
};

} // namespace kestrova
