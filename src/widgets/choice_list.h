#pragma once

#include <QListWidget>

namespace kestrova {

// A single-selection, unsorted list that reports the user's choice of an item: once for every
// change of the chosen item that the user makes, whatever the way (any mouse button, a drag,
// the arrow keys, Space, Home/End, Page Up/Down), and once for a left press on the item
// already chosen. Selecting an item from code reports nothing. Once an item is chosen the
// user cannot leave the list without one: Ctrl+click, Ctrl+Space and a click or drag into the
// empty area below the items do not deselect.
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);

signals:
    void chosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // Runs one of the base class's input handlers; true when it changed the chosen item.
    template <typename Handler> bool byUser(Handler&& handler);
    void selectionChangedByUser();

    bool userInput_ = false;
    bool changed_ = false;
};

} // namespace kestrova
