/*
 * Lets libsndfile work on a plain file descriptor by giving it five callbacks, each of which finds
 * its object again through the user pointer that open() passes. Reads, writes and seeks share one
 * position, kept here and not in the descriptor. A callback can only return a count, so a failed
 * write leaves its errno in error_ for the owner to ask for.
 */
#include "descriptor_io.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::sound_file {
namespace {

DescriptorIo& ioOf(void* user) {
    return *static_cast<DescriptorIo*>(user);
}

SF_VIRTUAL_IO callbacks() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) {
        return ioOf(user).length();
    };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        return ioOf(user).seek(offset, whence);
    };
    io.read = [](void* data, sf_count_t count, void* user) {
        return ioOf(user).read(data, count);
    };
    io.write = [](const void* data, sf_count_t count, void* user) {
        return ioOf(user).write(data, count);
    };
    io.tell = [](void* user) {
        return ioOf(user).tell();
    };
    return io;
}

} // namespace

SNDFILE* DescriptorIo::open(SF_INFO& info) {
    SF_VIRTUAL_IO io = callbacks();
    return sf_open_virtual(&io, access_ == Access::Read ? SFM_READ : SFM_WRITE, &info, this);
}

sf_count_t DescriptorIo::length() const {
    if (access_ == Access::Write)
        return end_;
    struct stat info {};
    return ::fstat(descriptor_, &info) == 0 ? info.st_size : 0;
}

sf_count_t DescriptorIo::seek(sf_count_t offset, int whence) {
    // Any other whence counts from the start. From position 4, SEEK_CUR with -10 gives -6 and is
    // refused; a target past the end is accepted.
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? length() : 0;
    // A header's sizes are the file's to claim: the sum is checked, not left to overflow.
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return -1;
    position_ = target;
    return position_;
}

sf_count_t DescriptorIo::read(void* data, sf_count_t count) {
    ssize_t got = 0;
    do
        got = ::pread(descriptor_, data, static_cast<std::size_t>(count), position_);
    while (got < 0 && errno == EINTR);
    // End of file and a read error both give 0 and leave the position alone.
    if (got <= 0)
        return 0;
    position_ += got;
    return got;
}

sf_count_t DescriptorIo::write(const void* data, sf_count_t count) {
    const sf_count_t start = position_;
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(descriptor_, static_cast<const char*>(data) + done,
                                   static_cast<std::size_t>(count - done), start + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A pwrite that returns 0 sets no errno, so EIO marks the failure.
            error_ = n < 0 ? errno : EIO;
            // With end_ at 100, a write from 90 that fails after 20 bytes has reached 110, so the
            // file is cut back to 100.
            if (start + done > end_)
                (void)::ftruncate(descriptor_, end_);
            return 0;
        }
        done += n;
    }
    if (keepStartBytes_ && start == 0)
        startBytes_.assign(static_cast<const char*>(data), static_cast<std::size_t>(count));
    position_ = start + count;
    // Rewriting a header at 0 moves the position back but must not shrink the length.
    end_ = std::max(end_, position_);
    return count;
}

void DescriptorIo::keepStartBytes(bool keep) {
    keepStartBytes_ = keep;
    startBytes_.clear();
}

} // namespace kestrova::sound_file
