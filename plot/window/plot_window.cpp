/*
 * Builds the main window around the plot widget: a toolbar of actions, two text panels below the
 * plot and a status line. Changes in the files and zooms or pans in the plot lead to
 * showFollowed(), which brings the view, title, status and plot up to date; changes of pointer,
 * cursors or traces lead to showMeasurements(), which fills the panels. Buttons that mirror state
 * held elsewhere are set with their signals blocked, so that showing a state does not trigger its
 * action. File paths are kept as encoded bytes and converted to text for dialogs and messages.
 */
#include "plot_window.h"

#include "csv_export.h"
#include "image_export.h"
#include "platform/file_names.h"
#include "platform/result_file_names.h"
#include "plot_keys.h"
#include "window_texts.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace kestrova::plot {

// The follower and the dialogs are held by reference and must outlive the window. The plot and
// labels are created without a parent; the layout, scroll areas and status bar take them over
// below.
PlotWindow::PlotWindow(FileFollower& follower, FileDialogs& dialogs, const QLocale& locale, QWidget* parent)
    : QMainWindow(parent), follower_(follower), dialogs_(dialogs), files_(follower),
      plot_(new PlotWidget(files_, view_, locale)), readout_(new QLabel), measurements_(new QLabel),
      status_(new QLabel) {
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plot_, 1);
    for (QLabel* label : {readout_, measurements_}) {
        // With many traces a line outgrows any screen: it wraps rather than widen the window,
        // and beyond a few lines it scrolls rather than squeeze the plot.
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setContentsMargins(6, 0, 6, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* scroll = new QScrollArea;
        scroll->setWidget(label);
        // The label takes the width of the scroll area, which is what makes the word wrap follow
        // the window's width.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        column->addWidget(scroll);
    }
    readout_->setObjectName(QStringLiteral("readout"));
    measurements_->setObjectName(QStringLiteral("measurements"));
    setCentralWidget(central);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(status_, 1);
    // Has to come before the first showFollowed(), which sets the followNewest_ action created in
    // here.
    createActions();
    connect(&files_, &ShownFiles::changed, this, &PlotWindow::showFollowed);
    connect(plot_, &PlotWidget::measurementsChanged, this, &PlotWindow::showMeasurements);
    resize(960, 640);
    // No signal has arrived yet, so both displays are filled once by hand.
    showFollowed();
    showMeasurements();
    // The plot's own keys, such as the arrows and digits, reach it only while it has the focus.
    plot_->setFocus();
}

QAction* PlotWindow::addAction(QToolBar* tools, const QString& text, const char* name,
                               const QKeySequence& key) {
    QAction* action = tools->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The dots are dropped for the tooltip: "Открыть..." with Ctrl+O becomes "Открыть (Ctrl+O)".
    action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(QStringLiteral("...")),
                                                     key.toString(QKeySequence::NativeText)));
    // A tool button drops a trailing "..." unless it is told the text to show.
    action->setIconText(text);
    return action;
}

// Shortcuts come from the key list through shortcutOf(), so the actions and the help name the same
// keys. The tooltips written out below replace the one made by addAction() and name their key by
// hand; they have to be changed when the binding is.
void PlotWindow::createActions() {
    QToolBar* tools = QMainWindow::addToolBar(QStringLiteral("Действия"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addAction(tools, QStringLiteral("Открыть..."), "open", shortcutOf(PlotCommand::Open)),
            &QAction::triggered, this, &PlotWindow::openFile);
    connect(addAction(tools, QStringLiteral("Добавить..."), "addFile", shortcutOf(PlotCommand::AddFile)),
            &QAction::triggered, this, [this] {
                const QString path =
                    dialogs_.resultFileToOpen(this, file_names::displayPath(follower_.directory()));
                // An empty path means that the dialog was cancelled.
                if (!path.isEmpty())
                    addFile(file_names::encode(path));
            });
    connect(addAction(tools, QStringLiteral("Сохранить как..."), "saveAs", shortcutOf(PlotCommand::Save)),
            &QAction::triggered, this, &PlotWindow::saveAs);
    QAction* fit =
        addAction(tools, QStringLiteral("Показать всё"), "fitAll", shortcutOf(PlotCommand::FitAll));
    fit->setToolTip(QStringLiteral("Показать все измерения (Home)"));
    connect(fit, &QAction::triggered, this, &PlotWindow::fitAll);
    tools->addSeparator();
    QAction* lanes = addAction(tools, QStringLiteral("Дорожки"), "lanes", shortcutOf(PlotCommand::Lanes));
    lanes->setCheckable(true);
    lanes->setToolTip(QStringLiteral("Каждый канал на своей дорожке или общие оси (L)"));
    connect(lanes, &QAction::toggled, this, [this](bool on) {
        plot_->setArrangement(on ? TraceArrangement::LanePerTrace : TraceArrangement::ByUnit);
    });
    QAction* align = addAction(tools, QStringLiteral("По времени начала"), "alignStarts",
                               shortcutOf(PlotCommand::AlignStarts));
    align->setCheckable(true);
    align->setToolTip(QStringLiteral("Расположить файлы по времени их начала, а не каждый от 0 (T)"));
    // Switching the alignment shifts the files' times, so the old range may no longer show them.
    // The view is fitted again, and the texts are redone because the plot emits no signal for
    // this.
    connect(align, &QAction::toggled, this, [this](bool on) {
        files_.setAlignedByStart(on);
        view_.fitAll();
        plot_->update();
        showMeasurements();
    });
    QAction* cursors =
        addAction(tools, QStringLiteral("Курсоры"), "cursors", shortcutOf(PlotCommand::Cursors));
    cursors->setCheckable(true);
    connect(cursors, &QAction::toggled, plot_, &PlotWidget::setCursorsShown);
    // The button is checked while there is a cursor, however it was placed. Without the blocker, a
    // click that places cursor A would check the button, toggled would call setCursorsShown(true),
    // and A would be replaced by two cursors at thirds of the view.
    connect(plot_, &PlotWidget::measurementsChanged, cursors, [this, cursors] {
        const QSignalBlocker quiet(cursors);
        cursors->setChecked(!plot_->cursors().empty());
    });
    QAction* help = addAction(tools, QStringLiteral("Справка"), "help", shortcutOf(PlotCommand::Help));
    connect(help, &QAction::triggered, this, [this] { dialogs_.showHelp(this, keyHelp()); });
    tools->addSeparator();
    // Added to the toolbar directly, as this action has no key in the list.
    followNewest_ = tools->addAction(QStringLiteral("Следить за новым файлом"));
    followNewest_->setObjectName(QStringLiteral("followNewest"));
    followNewest_->setCheckable(true);
    followNewest_->setToolTip(
        QStringLiteral("Переходить к каждому новому файлу %1 в папке").arg(result_file_names::pattern()));
    connect(followNewest_, &QAction::toggled, this, &PlotWindow::setFollowNewest);
    connect(plot_, &PlotWidget::viewChanged, this, &PlotWindow::showFollowed);
}

void PlotWindow::showFollowed() {
    const PlotView::Extent extent = files_.extent();
    // A new generation of the follower gets a freshly fitted view. Otherwise the view is told the
    // previous last time and the new extent, so that it can go along with the growth.
    if (follower_.generation() != shownGeneration_) {
        view_.fitAll();
        shownGeneration_ = follower_.generation();
    } else if (extent) {
        view_.followGrowth(shownLastTime_, extent);
    }
    // Stored after followGrowth(), which needs the value from the previous call. Without readings
    // it goes back to 0.
    shownLastTime_ = extent ? extent->last : 0;
    // Without the blocker, setChecked() would run setFollowNewest(), which would direct the
    // follower again and call back into this method.
    const QSignalBlocker quiet(followNewest_);
    followNewest_->setChecked(follower_.followsNewest());
    QStringList names;
    QStringList status;
    for (int f = 0; f < files_.count(); ++f) {
        const FileFollower& shown = files_.file(f);
        names << (shown.hasFile() ? file_names::fileNameOf(shown.path()) : QStringLiteral("нет файла"));
        status << statusText(files_.file(f));
    }
    setWindowTitle(names.join(QStringLiteral(", ")) + QStringLiteral(" — График Kestrova"));
    status_->setText(status.join(QStringLiteral(" | ")));
    // Goes last, because the plot decides between a full and a partial repaint from the view as
    // set above.
    plot_->showFollowed();
}

void PlotWindow::showMeasurements() {
    const PlotWidget::Measurements measured = plot_->measurements();
    readout_->setText(measured.readout);
    measurements_->setText(measured.cursors);
    // Beside the plot, the cursor panel takes at most six whole lines, the readout three; the rest
    // scrolls.
    // The height is set, not capped: a scroll area keeps the size its text had when first laid
    // out (cursor A's line alone) as its hint.
    const int line = readout_->fontMetrics().lineSpacing();
    for (const auto& [label, lines] : {std::pair{readout_, 3}, std::pair{measurements_, 6}}) {
        // setWidget() put the label into the scroll area's viewport, so the scroll area is the
        // label's grandparent. Another widget in between would break this.
        QWidget* scroll = label->parentWidget()->parentWidget();
        // With a line spacing of 16 pixels, a text 16 high gets 22, while a long one stops at 48
        // for the readout and 96 for the cursors. heightForWidth() gives a usable height because
        // the labels wrap their words.
        scroll->setFixedHeight(std::min(label->heightForWidth(scroll->width()) + 6, lines * line));
    }
    // The cursor panel gives its room to the plot while there is no cursor. The readout panel
    // stays, so the plot does not change its height whenever the pointer enters or leaves.
    measurements_->parentWidget()->parentWidget()->setVisible(!measured.cursors.isEmpty());
}

// Fits the view before refreshing, since the new file may reach beyond the range on show.
void PlotWindow::addFile(const QByteArray& path) {
    files_.add(path);
    view_.fitAll();
    showFollowed();
}

void PlotWindow::fitAll() {
    view_.fitAll();
    plot_->update();
}

// Switching off pins the follower to the file it has at the moment. If it has none, nothing is
// changed, and showFollowed() sets the button back to what the follower reports.
void PlotWindow::setFollowNewest(bool on) {
    if (on)
        follower_.followNewestIn(follower_.directory());
    else if (follower_.hasFile())
        follower_.followFile(follower_.path());
    showFollowed();
}

void PlotWindow::openFile() {
    const QString path = dialogs_.resultFileToOpen(this, file_names::displayPath(follower_.directory()));
    if (path.isEmpty())
        return;
    // Opening replaces everything on show: the added files go first, then the follower turns to
    // the chosen file. A cancelled dialog has returned before this, leaving the window as it was.
    files_.removeAdded();
    follower_.followFile(file_names::encode(path));
    showFollowed();
}

// Used before saving, so that an export does not overwrite results that are being plotted. Entries
// without a file have no path to compare and are skipped.
bool PlotWindow::isShownFile(const QByteArray& path) const {
    for (int f = 0; f < files_.count(); ++f) {
        const FileFollower& shown = files_.file(f);
        if (shown.hasFile() && isSameFile(path, shown.path()))
            return true;
    }
    return false;
}

void PlotWindow::saveAs() {
    // The dialog gets and gives the program's lossless names, so that every byte of a folder's
    // name comes back as it was.
    const QString folder = file_names::decode(follower_.directory());
    // completeBaseName() cuts off the last suffix alone: "run.2.csv" proposes "run.2.png".
    const QString base = follower_.hasFile()
                             ? QFileInfo(file_names::decode(follower_.path())).completeBaseName()
                             : QStringLiteral("График");
    const QString chosen = dialogs_.imageToSave(this, folder + u'/' + base + QStringLiteral(".png"));
    if (chosen.isEmpty())
        return;
    QByteArray path = file_names::encode(chosen);
    // The suffix chooses between readings and image, in either case of letters: ".CSV" counts too.
    // This branch returns on its own, or the path would go on to the image code and get ".png"
    // added.
    if (path.toLower().endsWith(".csv")) {
        QString problem;
        if (isShownFile(path))
            problem = QStringLiteral("«%1» — это сам файл с результатами").arg(file_names::displayPath(path));
        else
            problem = saveReadingsCsv(path, plot_->picture());
        if (!problem.isEmpty())
            dialogs_.showError(this, QStringLiteral("Измерения не сохранены: %1.").arg(problem));
        return;
    }
    // An unknown suffix is kept and ".png" added, so "plot.v2" becomes "plot.v2.png". It also
    // gives the dereference of imageKindOf() below a kind to find.
    if (!imageKindOf(path))
        path += ".png";
    QString problem;
    // Tested after the suffix was added, because the final name is the one that will be written.
    if (isShownFile(path))
        problem = QStringLiteral("«%1» — это сам файл с результатами").arg(file_names::displayPath(path));
    else
        problem = saveImage(path, *imageKindOf(path), plot_->size(), plot_->picture(), plot_->renderer());
    // An empty text means success, so the dialog appears just for a failure or a refused name.
    if (!problem.isEmpty())
        dialogs_.showError(this, QStringLiteral("Рисунок не сохранён: %1.").arg(problem));
}

} // namespace kestrova::plot
