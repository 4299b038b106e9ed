#pragma once

#include <atomic>

namespace kestrova::plot {

// A revision that no readings had before in this program: the readings of a file taken up anew
// may be held where those of the old one were, and must not pass for them.
inline int newRevision() {
    static std::atomic<int> last{0};
    return ++last;
}

} // namespace kestrova::plot
