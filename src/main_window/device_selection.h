#pragma once

#include <QString>

namespace kestrova {

class MainForm;
class Trap;
struct AppContext;

// Choosing a board in the main window's device list: a demo board is refused, a board with
// modules lists them in the hidden module list, any other board is opened and its channels
// and voltage ranges are listed.
class DeviceSelection {
public:
    DeviceSelection(AppContext& context, MainForm& form) : context_(context), form_(form) {}

    void lstDevice_Click();

    // True when pattern occurs in text (letter case counts), or when text is empty.
    bool TestStr(const QString& text, const QString& pattern);

private:
    // The steps of lstDevice_Click, each numbering its own lines. k is the chosen board's
    // entry of DeviceTable; a step that returns false met a driver error, which ends the choice.
    void clearLists(Trap& t);
    void markUnusable(Trap& t);
    void takeModuleCount(Trap& t, int k);
    bool listModules(Trap& t, int k);
    bool openDevice(Trap& t, int k);
    bool readFeatures(Trap& t);
    void listChannels(Trap& t);
    void listVoltageRanges(Trap& t);

    AppContext& context_;
    MainForm& form_;
};

} // namespace kestrova
