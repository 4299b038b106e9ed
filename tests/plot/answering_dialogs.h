#pragma once

#include "file_dialogs.h"

#include <QStringList>

namespace kestrova::plot::testing {

// Answers the window's dialogs as the test says and keeps what it complained about.
class AnsweringDialogs : public FileDialogs {
public:
    QString imageToSave(QWidget*, const QString& suggestion) override {
        suggestions << suggestion;
        return saveAnswer;
    }
    QString resultFileToOpen(QWidget*, const QString&) override { return openAnswer; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    void showHelp(QWidget*, const QString& text) override { helps << text; }

    QString saveAnswer;
    QString openAnswer;
    QStringList suggestions;
    QStringList errors;
    QStringList helps;
};

} // namespace kestrova::plot::testing
