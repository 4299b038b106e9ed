/*
 * Looks a program up on the search path and starts it detached through Qt.
 */
#pragma once

#include "process_service.h"

namespace kestrova {

class QtProcessService final : public ProcessService {
public:
    bool startDetached(const QString& program, const QStringList& arguments, WindowMode mode) override;
};

} // namespace kestrova
