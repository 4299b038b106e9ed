#pragma once

#include "message_box_service.h"

#include <QPointer>
#include <vector>

class QMessageBox;

namespace kestrova {

class QtMessageBoxService final : public MessageBoxService {
public:
    void showMessage(const QString& text, const QString& title) override;

    // For an end that no user watches: the boxes open now are closed as if OK was pressed, and
    // from now on no box is shown. Each box's title and text go to standard error instead, so
    // nothing it said is lost.
    void endUnattended();

private:
    bool unattended_ = false;
    std::vector<QPointer<QMessageBox>> open_;
};

} // namespace kestrova
