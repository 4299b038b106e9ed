#pragma once

// The optional record of every driver call, one line each, flushed at once so a test reads
// complete lines while the library is still loaded.

#include <fstream>
#include <string>

namespace adsapi_sim {

class TraceLog {
public:
    // Starts appending to `path`; false when it cannot be opened. An empty path traces nothing.
    bool open(const std::string& path);
    bool isOpen() const { return file_.is_open(); }
    void write(const std::string& line);

private:
    std::ofstream file_;
};

} // namespace adsapi_sim
