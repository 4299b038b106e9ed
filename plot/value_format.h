#pragma once

#include <algorithm>

namespace kestrova::plot {

// How a file writes its values: its decimal separator and the most decimals seen.
struct ValueFormat {
    char separator = 0; // 0 until a value with a separator has been read
    int decimals = 0;

    void note(char valueSeparator, int valueDecimals) {
        if (separator == 0)
            separator = valueSeparator;
        decimals = std::max(decimals, valueDecimals);
    }
};

} // namespace kestrova::plot
