#include "choice_list.h"

#include <QMouseEvent>
#include <utility>

namespace kestrova {

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, &ChoiceList::selectionChangedByUser);
}

template <typename Handler> bool ChoiceList::byUser(Handler&& handler) {
    const QList<QListWidgetItem*> chosenBefore = selectedItems();
    changed_ = false;
    userInput_ = true;
    std::forward<Handler>(handler)();
    userInput_ = false;
    // Qt clears a single selection on a press, click or drag into the empty area below the
    // items; the choice made stays, and taking it back reports nothing.
    if (!chosenBefore.isEmpty() && selectedItems().isEmpty())
        setCurrentItem(chosenBefore.first());
    return changed_;
}

void ChoiceList::selectionChangedByUser() {
    if (!userInput_ || selectedItems().isEmpty())
        return;
    changed_ = true;
    emit chosen();
}

void ChoiceList::mousePressEvent(QMouseEvent* event) {
    const bool changed = byUser([&] { QListWidget::mousePressEvent(event); });
    // A click on the item already chosen is a choice too.
    const QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!changed && event->button() == Qt::LeftButton && item && item->isSelected())
        emit chosen();
}

void ChoiceList::mouseMoveEvent(QMouseEvent* event) {
    byUser([&] { QListWidget::mouseMoveEvent(event); });
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* event) {
    byUser([&] { QListWidget::mouseReleaseEvent(event); });
}

void ChoiceList::keyPressEvent(QKeyEvent* event) {
    byUser([&] { QListWidget::keyPressEvent(event); });
}

QItemSelectionModel::SelectionFlags ChoiceList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

} // namespace kestrova
