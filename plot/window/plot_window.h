#pragma once

#include "file_dialogs.h"
#include "file_follower.h"
#include "plot_view.h"
#include "plot_widget.h"
#include "shown_files.h"

#include <QMainWindow>

class QAction;
class QLabel;

namespace kestrova::plot {

// The window of kestrova-plot: the plot, the readout under it, a tool bar and a status line.
class PlotWindow : public QMainWindow {
    Q_OBJECT

public:
    PlotWindow(FileFollower& follower, FileDialogs& dialogs, const QLocale& locale,
               QWidget* parent = nullptr);

    PlotWidget* plot() const { return plot_; }
    const PlotView& view() const { return view_; }
    ShownFiles& files() { return files_; }

    // Shows another file beside those on show.
    void addFile(const QByteArray& path);
    void saveAs();
    void openFile();
    void fitAll();

private:
    void createActions();
    QAction* addAction(QToolBar* tools, const QString& text, const char* name, const QKeySequence& key);
    void showFollowed();
    void showMeasurements();
    void setFollowNewest(bool on);
    // Whether the path names one of the files on show: no export may write over one.
    bool isShownFile(const QByteArray& path) const;

    FileFollower& follower_;
    FileDialogs& dialogs_;
    ShownFiles files_;
    PlotView view_;
    PlotWidget* plot_;
    QLabel* readout_;
    QLabel* measurements_;
    QLabel* status_;
    QAction* followNewest_ = nullptr;
    // What was shown last, to tell new readings from a new file.
    int shownGeneration_ = -1;
    double shownLastTime_ = 0;
};

} // namespace kestrova::plot
