#pragma once

#include "answering_dialogs.h"
#include "file_follower.h"
#include "plot_window.h"
#include "result_file_fixture.h"

#include <QImage>
#include <QString>
#include <memory>

class QAction;

namespace kestrova::plot::testing {

// The real plot window following a file of the fixture's folder, its dialogs answered.
class PlotWindowFixture : public ResultFileFixture {
protected:
    // Opens the window on the file and waits until it is drawn: its plot laid out, and its
    // legend too when there is more than one trace.
    void show(const char* name);
    PlotWidget* plot() const { return window_->plot(); }
    // Where the last paint put everything.
    const PlotRenderer::Layout& layout() const { return plot()->lastLayout(); }
    // The text of the window's label of that object name ("status", "readout", "measurements").
    QString label(const char* object) const;
    QAction* action(const char* name) const;
    // The pixels of the trace's colour in the plot, painted anew.
    int pixelsOf(int trace);
    // The plot as the screen shows it once the events waiting are handled.
    QImage onScreen() const;

    FileFollower follower_;
    AnsweringDialogs dialogs_;
    std::unique_ptr<PlotWindow> window_;
};

} // namespace kestrova::plot::testing
