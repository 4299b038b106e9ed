#pragma once

#include "log_file.h"
#include "log_format/log_description.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace kestrova::logger {

// What a run writes its log through, whatever the file's form: the header once, then scans
// and gaps in order, then the end. Failures throw LogError::failure.
class LogWriter {
public:
    virtual ~LogWriter() = default;

    virtual void begin(const log_format::LogDescription& log) = 0;
    // The scan numbered `scan` on the file's time line (0 the first one written), its values
    // one float per channel.
    virtual void scan(std::int64_t scan, const float* values) = 0;
    // `lost` scans lost to an overrun, the first of them numbered `firstLost`.
    virtual void gap(std::int64_t lost, std::int64_t firstLost) = 0;

    // Bytes gathered that the system has not had yet.
    virtual std::size_t pendingBytes() const = 0;
    // Hands what is gathered to the system, so that a reader finds it even after a crash.
    virtual void write() = 0;
    // Writes what is pending, brings the file to the disk and closes it.
    virtual void finish() = 0;
    // After a run that failed before its header: the file it made goes again.
    virtual void removeIfEmpty() = 0;

    // Why the output ended before the run did; what comes after it is dropped.
    virtual LogFile::End ended() const = 0;
    // Scans gathered but never handed on, since the output ended.
    virtual std::int64_t scansDropped() const = 0;

    virtual std::int64_t size() const = 0;
    // The name for messages.
    virtual const QString& name() const = 0;
};

} // namespace kestrova::logger
