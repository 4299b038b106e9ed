/*
 * The shell service on top of Qt's desktop services.
 */
#pragma once

#include "shell_service.h"

namespace kestrova {

class QtShellService final : public ShellService {
public:
    bool open(const QString& address) override;
};

} // namespace kestrova
