/*
 * Gives windows their font and fixed frame, and builds their controls from twip coordinates. The
 * factory's label, list, field and button calls create a widget without a parent and hand it to
 * place, which passes it to placeWidget for parent, name and geometry. The caption label has to
 * exist before its list or field, which reads its text.
 */
#include "window_style.h"

#include "choice_list.h"
#include "command_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

QFont designFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(7.8);
    font.setBold(true);
    return font;
}

void applyFixedDialogFrame(QWidget& window, int clientWidth, int clientHeight, bool minimiseBox) {
    // CustomizeWindowHint switches off the default title bar hints, so the window gets just the
    // buttons named here.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    // Changing the flags of a visible window hides it, so this belongs before show().
    window.setWindowFlags(flags);
    window.setFixedSize(clientWidth, clientHeight);
}

void ControlFactory::placeWidget(QWidget* widget, const char* name, int left, int top, int width,
                                 int height) {
    // The parent comes first because it owns the widget from here on and the geometry is relative
    // to it.
    widget->setParent(parent_);
    widget->setObjectName(QString::fromLatin1(name));
    // Each value is rounded separately: at 96 dpi a left of 100 twips is 6.67 pixels and becomes
    // 7.
    widget->setGeometry(twips_.rect(left, top, width, height));
}

QLabel* ControlFactory::label(const char* name, const QString& caption, int left, int top, int width,
                              int height) {
    auto* label = place(new QLabel(caption), name, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

ChoiceList* ControlFactory::list(const char* name, QLabel* caption, int left, int top, int width,
                                 int height) {
    auto* list = place(new ChoiceList, name, left, top, width, height);
    caption->setBuddy(list);
    // The text is copied once, so a later change of the caption does not reach the accessible
    // name.
    list->setAccessibleName(caption->text());
    return list;
}

QLineEdit* ControlFactory::field(const char* name, QLabel* caption, const QString& text, int left, int top,
                                 int width, int height) {
    auto* field = place(new QLineEdit(text), name, left, top, width, height);
    caption->setBuddy(field);
    field->setAccessibleName(caption->text());
    return field;
}

QPushButton* ControlFactory::button(const char* name, const QString& caption, int left, int top, int width,
                                    int height) {
    return place(new CommandButton(caption), name, left, top, width, height);
}

} // namespace kestrova
