#pragma once

#include "result_output.h"

#include <QByteArray>
#include <string_view>
#include <sys/types.h>

namespace kestrova {

// Creates a new, empty file for writing and returns its descriptor, or -1 with errno set. A name
// that anything already holds is refused (EEXIST; EISDIR for a folder), never emptied, also when
// another program took it a moment ago.
int createExclusively(const QByteArray& name);

// Appends all of `data` to a file whose size is `size`. A write that fails returns its errno after
// cutting the file back to the last whole line written (where `mayCut` and the file allow it), so
// that the next line does not continue a broken one; `size` counts the whole lines kept. A write
// interrupted by a signal goes on, unless `giveUp` says otherwise: then it fails with EINTR.
int appendWholeLines(int descriptor, std::string_view data, off_t& size, bool mayCut,
                     bool (*giveUp)() = nullptr);

// Result files through POSIX file descriptors: no user-space buffer, one write(2) per line.
class PosixResultOutput final : public ResultOutput {
public:
    std::unique_ptr<OutputFile> create(const QString& path) override;
};

} // namespace kestrova
