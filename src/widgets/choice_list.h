#pragma once

#include <QListWidget>

namespace kestrova {

// A single-selection, unsorted list that reports the user's choice of an item once per
// mouse press on an item or keyboard move, also when the item was already chosen.
// Selecting an item from code reports nothing.
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);

signals:
    void chosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestrova
