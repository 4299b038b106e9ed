/*
 * Backs the tests with comedilib and the kernel log. A test opens a device, builds a single
 * command on subdevice 0 and starts or checks it, then reads the samples until the run ends and
 * compares them with the computed waveform codes. Device and log files are held by objects that
 * close them on destruction.
 */
#include "model_device.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrova::testing::model {

// The low half comes first: 4,999,999 ns gives 1000, 5,000,000 ns gives 3000.
lsampl_t squareAt(unsigned long long nanoseconds) {
    constexpr unsigned long long Period = 10000000ULL;
    return nanoseconds % Period < Period / 2 ? 1000 : 3000;
}

lsampl_t sawtoothAt(unsigned long long nanoseconds) {
    constexpr unsigned long long Period = 1000000000ULL;
    // Multiplying before dividing keeps the fraction: 250 ms gives 250,000,000 * 4096 / 10^9 =
    // 1024. The product stays below 2^43, so 64 bits hold it.
    return static_cast<lsampl_t>(nanoseconds % Period * (MaxData + 1) / Period);
}

OpenDevice::OpenDevice(int number) : device_(comedi_open(("/dev/comedi" + std::to_string(number)).c_str())) {
    if (device_ == nullptr)
        ADD_FAILURE() << "/dev/comedi" << number << ": " << comedi_strerror(comedi_errno());
}

OpenDevice::~OpenDevice() {
    if (device_ != nullptr) {
        // Stops a command that the test left running, such as an endless one.
        comedi_cancel(device_, 0);
        comedi_close(device_);
    }
}

Command::Command(const std::vector<Entry>& entries, unsigned int convertNs, unsigned int scans,
                 unsigned int flags) {
    for (const Entry& entry : entries)
        chanlist.push_back(CR_PACK(entry.channel, entry.range, entry.aref));
    cmd.subdev = 0;
    cmd.flags = flags;
    cmd.start_src = TRIG_NOW;
    cmd.scan_begin_src = TRIG_FOLLOW;
    cmd.convert_src = TRIG_TIMER;
    cmd.convert_arg = convertNs;
    cmd.scan_end_src = TRIG_COUNT;
    cmd.scan_end_arg = static_cast<unsigned int>(chanlist.size());
    cmd.stop_src = scans == 0 ? TRIG_NONE : TRIG_COUNT;
    cmd.stop_arg = scans;
    // Taken only after the last push_back, since growth may move the vector's storage.
    cmd.chanlist = chanlist.data();
    cmd.chanlist_len = static_cast<unsigned int>(chanlist.size());
}

Command::Command(const Command& other) : chanlist(other.chanlist), cmd(other.cmd) {
    // The copied pointer still aims at the other object's list, which may be destroyed first.
    cmd.chanlist = chanlist.data();
}

KernelLog::KernelLog() : file_(open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (file_ < 0)
        ADD_FAILURE() << "/dev/kmsg: " << std::strerror(errno);
    else
        lseek(file_, 0, SEEK_END);
}

KernelLog::~KernelLog() {
    if (file_ >= 0)
        close(file_);
}

std::string KernelLog::since() {
    std::string lines;
    char record[8192];
    for (;;) {
        const ssize_t length = read(file_, record, sizeof record);
        if (length < 0 && errno == EPIPE)
            continue; // records were overwritten meanwhile
        if (length <= 0)
            break;
        // "level,sequence,time,flags;message\n", then continuation lines
        const std::string text(record, static_cast<std::size_t>(length));
        const auto start = text.find(';');
        // The length takes in the newline, so messages stay on separate lines; continuation lines
        // are dropped.
        if (start != std::string::npos)
            lines += text.substr(start + 1, text.find('\n', start) - start);
    }
    return lines;
}

// GoogleTest wants unique names, so two texts must not differ in punctuation alone.
std::string caseName(const char* text) {
    std::string name(text);
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    }
    return name;
}

std::vector<sampl_t> readToTheEnd(comedi_t* device, std::size_t limit, int& error) {
    std::vector<sampl_t> samples;
    error = 0;
    sampl_t buffer[4096];
    while (samples.size() < limit) {
        const ssize_t length = read(comedi_fileno(device), buffer, sizeof buffer);
        if (length < 0) {
            // Samples read before the failure are still returned.
            error = errno;
            break;
        }
        if (length == 0)
            break;
        samples.insert(samples.end(), buffer, buffer + length / static_cast<ssize_t>(sizeof(sampl_t)));
    }
    return samples;
}

} // namespace kestrova::testing::model
