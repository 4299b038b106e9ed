#pragma once

#include "result_output.h"

namespace kestrova {

// Result files through POSIX file descriptors: no user-space buffer, one write(2) per line.
class PosixResultOutput final : public ResultOutput {
public:
    std::unique_ptr<OutputFile> create(const QString& path) override;
};

} // namespace kestrova
