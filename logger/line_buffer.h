#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace kestrova::logger {

// The bytes of whole lines waiting for their write(2). Room is asked for before a line is
// formatted into it, so formatting never checks bounds and never fills bytes it then overwrites.
class LineBuffer {
public:
    // At least `bytes` of room at the end, to be written and then committed.
    char* room(std::size_t bytes) {
        if (capacity_ - size_ < bytes)
            grow(size_ + bytes);
        return data_.get() + size_;
    }
    void commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view text) {
        char* at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        commit(at + text.size());
    }

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t needed) {
        std::size_t capacity = capacity_ == 0 ? 64 * 1024 : capacity_;
        while (capacity < needed)
            capacity *= 2;
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace kestrova::logger
