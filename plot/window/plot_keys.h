#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <vector>

namespace kestrova::plot {

// What a key of the plot window does. The plot widget does the first ones itself, the window's
// actions the rest.
enum class PlotCommand {
    ZoomIn,
    ZoomOut,
    Pan, // by a share of the view, argument -1 (back) or 1
    ShowNewest,
    ToggleTrace, // the argument-th trace
    ShowAllTraces,
    ScrollLanes, // a page of lanes, argument -1 (up) or 1
    RemoveCursors,
    MoveCursorA, // a pixel, argument -1 (left) or 1
    MoveCursorB,
    LeapCursorA, // a tenth of the view
    FitAll,
    Lanes,
    AlignStarts,
    Cursors,
    Open,
    AddFile,
    Save,
    Help,
};

struct KeyBinding {
    QKeyCombination keys;
    PlotCommand command;
    int argument = 0;
};

// A line of the keys' help: the keys and the mouse's moves as the help names them, what they
// do, and the bindings of those keys.
struct PlotKey {
    QString keys; // a line of its own after each '\n'
    QString meaning;
    std::vector<KeyBinding> bindings;
};

// The window's keys, in the order of the help: the one list that the key handling, the
// window's help (F1) and --help are made from.
const std::vector<PlotKey>& plotKeys();

// What the key pressed does: the binding with the same modifiers (Shift, Ctrl, Alt, Meta), else
// one without any (Shift+= is +); null when there is none.
const KeyBinding* bindingOf(QKeyCombination pressed);

// The key of a window's command, for its action.
QKeySequence shortcutOf(PlotCommand command);

// The list, a key to a line in two columns.
QString keyHelp();

} // namespace kestrova::plot
