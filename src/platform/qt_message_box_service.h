#pragma once

#include "message_box_service.h"

namespace kestrova {

class QtMessageBoxService final : public MessageBoxService {
public:
    void showMessage(const QString& text, const QString& title) override;
};

} // namespace kestrova
