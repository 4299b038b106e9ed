/*
 * Appends lines to a file that can be replaced or dropped at run time; with none open, writes do
 * nothing.
 */
#include "trace_log.h"

namespace adsapi_sim {

bool TraceLog::open(const std::string& path) {
    if (file_.is_open())
        file_.close();
    if (path.empty())
        return true;
    file_.open(path, std::ios::binary | std::ios::app);
    return file_.is_open();
}

void TraceLog::write(const std::string& line) {
    if (file_.is_open())
        file_ << line << '\n' << std::flush;
}

} // namespace adsapi_sim
