/*
 * Keeps one table of the plot window's keys and answers three questions from it: which binding a
 * pressed key has, which shortcut a command has, and how the help reads. A row joins the help's
 * wording to its bindings, so the lookups and the help draw on the same rows. The table is built
 * on first use and not changed afterwards, which lets the lookups hand out pointers into it. Rows
 * and bindings are searched in order, and the first match wins.
 */
#include "plot_keys.h"

#include <QStringList>
#include <algorithm>

namespace kestrova::plot {
namespace {

// Bits outside these four, such as KeypadModifier, must not count: with them Ctrl+Left from the
// keypad would miss its exact binding and fall back to plain Left.
constexpr Qt::KeyboardModifiers Held =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Key_1 to Key_9 have consecutive codes, so n = 0 gives key 1 and trace 0, and n = 8 gives key 9
// and trace 8. Key 0 has a row of its own in the list.
std::vector<KeyBinding> digitKeys() {
    std::vector<KeyBinding> keys;
    keys.reserve(9);
    for (int n = 0; n < 9; ++n)
        keys.push_back({QKeyCombination(Qt::Key(Qt::Key_1 + n)), PlotCommand::ToggleTrace, n});
    return keys;
}

std::vector<PlotKey> makeList() {
    using C = PlotCommand;
    const auto shift = [](Qt::Key key) {
        return QKeyCombination(Qt::ShiftModifier, key);
    };
    const auto control = [](Qt::Key key) {
        return QKeyCombination(Qt::ControlModifier, key);
    };
    const auto both = [](Qt::Key key) {
        return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
    };
    // Rows with empty bindings describe mouse moves: the help shows them and the lookups pass over
    // them. The key names in the texts are written by hand, so they have to change together with
    // the bindings.
    return {
        {QStringLiteral("колесо, + и -"),
         QStringLiteral("масштаб по времени"),
         {{Qt::Key_Plus, C::ZoomIn}, {Qt::Key_Equal, C::ZoomIn}, {Qt::Key_Minus, C::ZoomOut}}},
        {QStringLiteral("перетаскивание, ← и →"),
         QStringLiteral("сдвиг по времени"),
         {{Qt::Key_Left, C::Pan, -1}, {Qt::Key_Right, C::Pan, 1}}},
        {QStringLiteral("Home, двойной щелчок"), QStringLiteral("показать всё"), {{Qt::Key_Home, C::FitAll}}},
        {QStringLiteral("End"),
         QStringLiteral("к последнему измерению, дальше следить за новыми"),
         {{Qt::Key_End, C::ShowNewest}}},
        {QStringLiteral("L"),
         QStringLiteral("каждый канал на своей дорожке / общие оси"),
         {{Qt::Key_L, C::Lanes}}},
        {QStringLiteral("T"),
         QStringLiteral("выровнять файлы по времени начала / каждый от 0"),
         {{Qt::Key_T, C::AlignStarts}}},
        {QStringLiteral("1-9, щелчок по легенде"), QStringLiteral("скрыть или показать график"), digitKeys()},
        {QStringLiteral("0"), QStringLiteral("показать все графики"), {{Qt::Key_0, C::ShowAllTraces}}},
        {QStringLiteral("колесо над легендой"),
         QStringLiteral("листать строки легенды, когда они не помещаются"),
         {}},
        {QStringLiteral("колесо над шкалами,\nPageUp и PageDown"),
         QStringLiteral("листать дорожки, когда они не помещаются"),
         {{Qt::Key_PageUp, C::ScrollLanes, -1}, {Qt::Key_PageDown, C::ScrollLanes, 1}}},
        {QStringLiteral("щелчок"), QStringLiteral("поставить курсор (второй щелчок - второй курсор)"), {}},
        {QStringLiteral("C, Esc"),
         QStringLiteral("курсоры A и B / убрать курсоры"),
         {{Qt::Key_C, C::Cursors}, {Qt::Key_Escape, C::RemoveCursors}}},
        {QStringLiteral("Shift+← и →"),
         QStringLiteral("курсор A на точку"),
         {{shift(Qt::Key_Left), C::MoveCursorA, -1}, {shift(Qt::Key_Right), C::MoveCursorA, 1}}},
        {QStringLiteral("Ctrl+← и →"),
         QStringLiteral("курсор B на точку"),
         {{control(Qt::Key_Left), C::MoveCursorB, -1}, {control(Qt::Key_Right), C::MoveCursorB, 1}}},
        {QStringLiteral("Ctrl+Shift+← и →"),
         QStringLiteral("курсор A на десятую часть окна"),
         {{both(Qt::Key_Left), C::LeapCursorA, -1}, {both(Qt::Key_Right), C::LeapCursorA, 1}}},
        {QStringLiteral("Ctrl+O"), QStringLiteral("открыть файл"), {{control(Qt::Key_O), C::Open}}},
        {QStringLiteral("Ctrl+Shift+O"),
         QStringLiteral("добавить файл к показанным"),
         {{both(Qt::Key_O), C::AddFile}}},
        {QStringLiteral("Ctrl+S"),
         QStringLiteral("сохранить как PNG, SVG, PDF или CSV"),
         {{control(Qt::Key_S), C::Save}}},
        {QStringLiteral("F1"), QStringLiteral("эта справка"), {{Qt::Key_F1, C::Help}}},
    };
}

// Compares key and modifiers together, so Ctrl+Left does not match plain Left. The result points
// into the static list and stays valid.
const KeyBinding* find(QKeyCombination keys) {
    for (const PlotKey& key : plotKeys())
        for (const KeyBinding& binding : key.bindings)
            if (binding.keys == keys)
                return &binding;
    return nullptr;
}

} // namespace

const std::vector<PlotKey>& plotKeys() {
    static const std::vector<PlotKey> keys = makeList();
    return keys;
}

const KeyBinding* bindingOf(QKeyCombination pressed) {
    const QKeyCombination held(pressed.keyboardModifiers() & Held, pressed.key());
    // The exact match goes first, or Shift+Left would pan like plain Left instead of moving cursor
    // A. Shift+= has no binding of its own, so the second search drops Shift and finds = as
    // ZoomIn.
    const KeyBinding* exact = find(held);
    return exact ? exact : find(QKeyCombination(pressed.key()));
}

// Takes the first binding in list order: ZoomIn gives +, not =. A command without a binding gets
// an empty sequence, which means no shortcut.
QKeySequence shortcutOf(PlotCommand command) {
    for (const PlotKey& key : plotKeys())
        for (const KeyBinding& binding : key.bindings)
            if (binding.command == command)
                return QKeySequence(binding.keys);
    return {};
}

QString keyHelp() {
    // Lines are measured after the split, since a row's two lines stand below each other. The
    // longest here is "1-9, щелчок по легенде" with 22 characters, so meanings start after 2 + 23
    // columns.
    qsizetype widest = 0;
    for (const PlotKey& key : plotKeys())
        for (const QString& line : key.keys.split(u'\n'))
            widest = std::max(widest, line.size());
    QString help = QStringLiteral("Клавиши окна графика:\n");
    for (const PlotKey& key : plotKeys()) {
        // split() returns at least one element, even for an empty text, so front() is valid. The
        // meaning stands beside the first line; further lines hold keys alone.
        const QStringList lines = key.keys.split(u'\n');
        help += QStringLiteral("  ") + lines.front().leftJustified(widest + 1) + key.meaning + u'\n';
        for (const QString& more : lines.mid(1))
            help += QStringLiteral("  ") + more + u'\n';
    }
    return help;
}

} // namespace kestrova::plot
