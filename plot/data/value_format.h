#pragma once

#include <algorithm>

namespace kestrova::plot {

// How a file writes its values: its decimal separator and the most and fewest decimals seen.
struct ValueFormat {
    char separator = 0; // 0 until a value with a separator has been read
    int decimals = 0;
    int fewestDecimals = -1; // -1 until a value has been read

    void note(char valueSeparator, int valueDecimals) {
        if (separator == 0)
            separator = valueSeparator;
        decimals = std::max(decimals, valueDecimals);
        fewestDecimals = fewestDecimals < 0 ? valueDecimals : std::min(fewestDecimals, valueDecimals);
    }
    // Whether the values all have as many decimals, as a fixed format writes them; otherwise each
    // has as few as it needs.
    bool fixedDecimals() const { return fewestDecimals < 0 || fewestDecimals == decimals; }
};

} // namespace kestrova::plot
