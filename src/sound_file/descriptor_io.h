#pragma once

#include <sndfile.h>
#include <string>

namespace kestrova::sound_file {

// libsndfile's virtual I/O over a file descriptor, which stays its caller's: reads and writes go
// to a position of its own (pread, pwrite). Opened for reading, its length is what the file
// holds at each question, since another program may be writing it. Opened for writing a file of
// this program's own, a write is whole or not at all (a part past the old end is cut off again),
// so the file never ends in part of a block, and its length is how far the writes reached.
class DescriptorIo {
public:
    enum class Access { Read, Write };

    DescriptorIo(int descriptor, Access access) : descriptor_(descriptor), access_(access) {}
    DescriptorIo(const DescriptorIo&) = delete;
    DescriptorIo& operator=(const DescriptorIo&) = delete;

    // sf_open_virtual over this I/O, which must outlive what it returns; null when libsndfile
    // cannot open the file (sf_strerror(nullptr) says why).
    SNDFILE* open(SF_INFO& info);

    sf_count_t length() const;
    // A position before the start of the file or past the largest is refused (-1), and the
    // position stays where it was.
    sf_count_t seek(sf_count_t offset, int whence);
    sf_count_t read(void* data, sf_count_t count);
    sf_count_t write(const void* data, sf_count_t count);
    sf_count_t tell() const { return position_; }

    // How far the writes reached.
    sf_count_t end() const { return end_; }
    // The errno of the last write that failed since clearError(), 0 when none did.
    int error() const { return error_; }
    void clearError() { error_ = 0; }

    // While kept, the bytes of the last write at the file's start, where libsndfile writes its
    // header in one piece: a file of ours is opened write-only, so they cannot be read back.
    void keepStartBytes(bool keep);
    const std::string& startBytes() const { return startBytes_; }

private:
    int descriptor_;
    Access access_;
    sf_count_t position_ = 0;
    sf_count_t end_ = 0;
    int error_ = 0;
    bool keepStartBytes_ = false;
    std::string startBytes_;
};

} // namespace kestrova::sound_file
