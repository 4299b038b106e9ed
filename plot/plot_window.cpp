/*
 * Ties the follower of a result file to the plot widget, a toolbar and a status line. The
 * follower's change signal, the widget's zoom and pan signal and the handlers that switch files
 * all end in showFollowed(), which brings the view, button, title, status text and plot in line
 * with the follower. The shown... members hold what the last such call saw, so that the next can
 * tell replaced readings from added ones. File names are kept as bytes and become QString for
 * dialogs and display.
 */
#include "plot_window.h"

#include "image_export.h"
#include "platform/file_names.h"
#include "plot_texts.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace kestrova::plot {

PlotWindow::PlotWindow(ResultFollower& follower, FileDialogs& dialogs, const QLocale& locale, QWidget* parent)
    : QMainWindow(parent), follower_(follower), dialogs_(dialogs),
      plot_(new PlotWidget(follower, view_, locale)), status_(new QLabel) {
    setCentralWidget(plot_);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(status_, 1);
    createActions();
    connect(&follower_, &ResultFollower::changed, this, &PlotWindow::showFollowed);
    resize(960, 600);
    // Has to come after createActions(), because it sets the state of followNewest_.
    showFollowed();
    plot_->setFocus();
}

void PlotWindow::createActions() {
    QToolBar* tools = addToolBar(QStringLiteral("Действия"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* open = tools->addAction(QStringLiteral("Открыть..."), this, &PlotWindow::openFile);
    open->setObjectName(QStringLiteral("open"));
    open->setShortcut(QKeySequence::Open);
    QAction* save = tools->addAction(QStringLiteral("Сохранить как..."), this, &PlotWindow::saveAs);
    save->setObjectName(QStringLiteral("saveAs"));
    save->setShortcut(QKeySequence::Save);
    QAction* fit = tools->addAction(QStringLiteral("Показать всё"), this, &PlotWindow::fitAll);
    fit->setObjectName(QStringLiteral("fitAll"));
    fit->setShortcut(Qt::Key_Home);
    fit->setToolTip(QStringLiteral("Показать все измерения (Home)"));
    // A tool button drops a trailing "..." unless it is told the text to show.
    for (QAction* action : {open, save})
        action->setIconText(action->text());
    tools->addSeparator();
    followNewest_ = tools->addAction(QStringLiteral("Следить за новым файлом"));
    followNewest_->setObjectName(QStringLiteral("followNewest"));
    followNewest_->setCheckable(true);
    followNewest_->setToolTip(QStringLiteral("Переходить к каждому новому файлу Result*.csv в папке"));
    connect(followNewest_, &QAction::toggled, this, &PlotWindow::setFollowNewest);
    connect(plot_, &PlotWidget::viewChanged, this, &PlotWindow::showFollowed);
}

void PlotWindow::showFollowed() {
    const ResultFileReader* reader = follower_.reader();
    const ReadingSeries& series = follower_.series();
    // When either counter has moved, the readings shown before no longer count and the view is
    // reset to everything. Otherwise the view only hears of growth since shownLastTime_, and an
    // empty series leaves it alone.
    if (follower_.switches() != shownSwitches_ || (reader && reader->generation() != shownGeneration_)) {
        view_.fitAll();
        shownSwitches_ = follower_.switches();
        shownGeneration_ = reader ? reader->generation() : 0;
    } else if (!series.empty()) {
        view_.followGrowth(shownLastTime_, series);
    }
    // Stored only after followGrowth() has had the earlier value, which it needs to see what was
    // added.
    shownLastTime_ = series.empty() ? 0 : series.lastTime();
    // The follower can change its mode without a click. Unblocked, setChecked() would then emit
    // toggled and run setFollowNewest(), which gives the follower a new order and calls back into
    // this method.
    const QSignalBlocker quiet(followNewest_);
    followNewest_->setChecked(follower_.followsNewest());
    const QString name = reader ? fileNameOf(reader->path()) : QStringLiteral("нет файла");
    setWindowTitle(name + QStringLiteral(" — График Kestrova"));
    status_->setText(statusText(follower_));
    plot_->showFollowed();
}

// Title and status text depend on the follower alone, so a repaint of the plot is enough here.
void PlotWindow::fitAll() {
    view_.fitAll();
    plot_->update();
}

// Switching off pins the follower to the file it has now. With no file there is nothing to pin,
// and showFollowed() sets the button back to whatever mode the follower is really in.
void PlotWindow::setFollowNewest(bool on) {
    if (on)
        follower_.followNewestIn(follower_.directory());
    else if (follower_.reader())
        follower_.followFile(follower_.reader()->path());
    showFollowed();
}

void PlotWindow::openFile() {
    const QString path = dialogs_.resultFileToOpen(this, displayPath(follower_.directory()));
    if (path.isEmpty())
        return;
    follower_.followFile(file_names::encode(path));
    showFollowed();
}

void PlotWindow::saveAs() {
    const ResultFileReader* reader = follower_.reader();
    // The dialog gets and gives the program's lossless names, so that every byte of a folder's
    // name comes back as it was.
    const QString folder = file_names::decode(follower_.directory());
    // Only the last suffix is dropped: "Result.01.csv" suggests "Result.01.png".
    const QString base =
        reader ? QFileInfo(file_names::decode(reader->path())).completeBaseName() : QStringLiteral("График");
    const QString chosen = dialogs_.imageToSave(this, folder + u'/' + base + QStringLiteral(".png"));
    if (chosen.isEmpty())
        return;
    QByteArray path = file_names::encode(chosen);
    // A name without a known image ending gets one, so "run1" becomes "run1.png"; the dereference
    // of imageKindOf() below relies on this.
    if (!imageKindOf(path))
        path += ".png";
    QString problem;
    // Compared as files before anything is written, since saving over the followed file would
    // destroy the measurements. An empty problem means success.
    if (reader && isSameFile(path, reader->path()))
        problem = QStringLiteral("«%1» — это сам файл с результатами").arg(displayPath(path));
    else
        problem = saveImage(path, *imageKindOf(path), plot_->size(), plot_->picture(), plot_->renderer());
    if (!problem.isEmpty())
        dialogs_.showError(this, QStringLiteral("Рисунок не сохранён: %1.").arg(problem));
}

} // namespace kestrova::plot
