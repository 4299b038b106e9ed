/*
 * Appends singles to a channel's column, limited to the finite range by heldValue(), and keeps the
 * block pyramid that answers stats() in step with them.
 */
#include "value_column.h"

namespace kestrova::plot {

void ValueColumn::append(float value) {
    values_.push_back(heldValue(value));
    // A single value updates the pyramid only when it closes a block; a batch updates it once,
    // after its last value.
    if (Pyramid::closesBlock(size()))
        pyramid_.update(size() - 1, size(), values());
}

void ValueColumn::append(const float* values, std::ptrdiff_t stride, qsizetype count) {
    const qsizetype before = size();
    // For frames of three channels, channel 1 starts at element 1 and takes 1, 4, 7.
    for (qsizetype i = 0; i < count; ++i, values += stride)
        values_.push_back(heldValue(*values));
    pyramid_.update(before, size(), this->values());
}

void ValueColumn::clear() {
    values_.clear();
    pyramid_.clear();
}

ValueStats ValueColumn::stats(qsizetype begin, qsizetype end) const {
    return pyramid_.stats(begin, end, size(), values());
}

qsizetype ValueColumn::memoryBytes() const {
    return values_.memoryBytes() + pyramid_.memoryBytes();
}

} // namespace kestrova::plot
