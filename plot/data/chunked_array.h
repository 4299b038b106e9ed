#pragma once

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

namespace kestrova::plot {

// Values appended without end, kept in chunks of 2^ChunkBits: growing never copies a full chunk,
// and never holds more than one chunk beyond what was appended. The first chunk starts small
// and doubles, so that thousands of short columns cost what they hold, not a chunk each.
template <typename T, int ChunkBits> class ChunkedArray {
public:
    void push_back(const T& value) {
        const auto at = std::size_t(size_ & ChunkMask);
        if (size_ < ChunkSize && size_ == firstCapacity_)
            growFirst();
        else if (at == 0 && std::size_t(size_ >> ChunkBits) == chunks_.size())
            chunks_.push_back(std::make_unique<T[]>(std::size_t(ChunkSize)));
        chunks_.back()[at] = value;
        ++size_;
    }
    void clear() {
        chunks_.clear();
        chunks_.shrink_to_fit();
        size_ = 0;
        firstCapacity_ = 0;
    }

    qsizetype size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](qsizetype i) const {
        return chunks_[std::size_t(i >> ChunkBits)][std::size_t(i & ChunkMask)];
    }
    const T& back() const { return (*this)[size_ - 1]; }

    qsizetype memoryBytes() const {
        const qsizetype held = chunks_.size() <= 1 ? firstCapacity_ : qsizetype(chunks_.size()) * ChunkSize;
        return held * qsizetype(sizeof(T)) + qsizetype(chunks_.capacity() * sizeof(chunks_[0]));
    }

private:
    static constexpr qsizetype ChunkSize = qsizetype(1) << ChunkBits;
    static constexpr qsizetype ChunkMask = ChunkSize - 1;
    static constexpr qsizetype FirstCapacity = std::min<qsizetype>(16, ChunkSize);

    void growFirst() {
        const qsizetype capacity = std::min(ChunkSize, std::max(FirstCapacity, firstCapacity_ * 2));
        auto grown = std::make_unique<T[]>(std::size_t(capacity));
        if (!chunks_.empty())
            std::copy(chunks_.front().get(), chunks_.front().get() + size_, grown.get());
        if (chunks_.empty())
            chunks_.push_back(std::move(grown));
        else
            chunks_.front() = std::move(grown);
        firstCapacity_ = capacity;
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    qsizetype size_ = 0;
    qsizetype firstCapacity_ = 0; // of the first chunk, ChunkSize once it is full
};

} // namespace kestrova::plot
