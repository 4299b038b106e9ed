/*
 * Opens the plot window on a followed file and gives tests ways to read its labels, actions and
 * pixels. A test calls show first, since it creates the window that the other methods use.
 */
#include "plot_window_fixture.h"

#include "trace_palette.h"
#include "trace_pixels.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace kestrova::plot::testing {

void PlotWindowFixture::show(const char* name) {
    window_ = std::make_unique<PlotWindow>(follower_, dialogs_, QLocale::c());
    follower_.followFile(pathOf(name));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // Waiting keeps the event loop running, which lets the paints happen that fill in the layout.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return layout().plotArea.width() > 0 &&
               (plot()->picture().traces.size() < 2 || !layout().legend.empty());
    }));
}

QString PlotWindowFixture::label(const char* object) const {
    return window_->findChild<QLabel*>(object)->text();
}

QAction* PlotWindowFixture::action(const char* name) const {
    return window_->findChild<QAction*>(name);
}

int PlotWindowFixture::pixelsOf(int trace) {
    // Painting at once brings the layout up to date before its plot area is used to count pixels.
    plot()->repaint();
    return tracePixels(plot()->grab().toImage(), layout().plotArea.toAlignedRect(), traceColor(trace));
}

QImage PlotWindowFixture::onScreen() const {
    QApplication::processEvents();
    // grabWindow takes its position relative to the window, so the plot's corner is mapped there
    // first.
    const QPoint at = plot()->mapTo(window_.get(), QPoint(0, 0));
    return window_->screen()
        ->grabWindow(window_->winId(), at.x(), at.y(), plot()->width(), plot()->height())
        .toImage();
}

} // namespace kestrova::plot::testing
