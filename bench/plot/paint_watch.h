#pragma once

#include "file_dialogs.h"
#include "plot/followed_file.h"
#include "plot_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QWidget>
#include <utility>
#include <vector>

namespace kestrova::plot::bench {

// Notes the paints of the plot and how many scans of a log each showed, timed right after the paint.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* plot, const FileFollower& follower) : plot_(plot), follower_(follower) {
        plot->installEventFilter(this);
    }
    QElapsedTimer clock;
    std::vector<std::pair<double, qsizetype>> paints; // when, scans shown

    // Starts the clock, has the follower open the log at `path` and runs the events until a
    // paint shows `scans` scans: the milliseconds to that paint.
    double openUntilShown(FileFollower& follower, const QByteArray& path, qsizetype scans) {
        clock.start();
        follower.followFile(path);
        while (paints.empty() || paints.back().second < scans)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return paints.back().first;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != plot_ || event->type() != QEvent::Paint)
            return false;
        plot_->removeEventFilter(this);
        QApplication::sendEvent(plot_, event);
        paints.emplace_back(static_cast<double>(clock.nsecsElapsed()) / 1e6,
                            testing::recordingOf(follower_).size());
        plot_->installEventFilter(this);
        return true;
    }

private:
    QWidget* plot_;
    const FileFollower& follower_;
};

// The plot window as a user starts it, shown and with its paints watched.
struct WatchedWindow {
    WatchedWindow() {
        window.show();
        QApplication::processEvents();
    }
    FileFollower follower;
    QtFileDialogs dialogs;
    PlotWindow window{follower, dialogs, QLocale()};
    PaintWatch watch{window.plot(), follower};
};

} // namespace kestrova::plot::bench
