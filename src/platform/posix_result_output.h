#pragma once

#include "result_output.h"

#include <QByteArray>

namespace kestrova {

// Creates a new, empty file for writing and returns its descriptor, or -1 with errno set. A name
// that anything already holds is refused (EEXIST; EISDIR for a folder), never emptied, also when
// another program took it a moment ago.
int createExclusively(const QByteArray& name);

// Result files through POSIX file descriptors: no user-space buffer, one write(2) per line.
class PosixResultOutput final : public ResultOutput {
public:
    std::unique_ptr<OutputFile> create(const QString& path) override;
};

} // namespace kestrova
