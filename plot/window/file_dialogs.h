#pragma once

#include <QString>

class QWidget;

namespace kestrova::plot {

// The window's questions and complaints to the user, so that a test can answer them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Empty when the user cancels.
    virtual QString imageToSave(QWidget* parent, const QString& suggestion) = 0;
    virtual QString resultFileToOpen(QWidget* parent, const QString& folder) = 0;
    virtual void showError(QWidget* parent, const QString& text) = 0;
    virtual void showHelp(QWidget* parent, const QString& text) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    QString imageToSave(QWidget* parent, const QString& suggestion) override;
    QString resultFileToOpen(QWidget* parent, const QString& folder) override;
    void showError(QWidget* parent, const QString& text) override;
    void showHelp(QWidget* parent, const QString& text) override;
};

} // namespace kestrova::plot
