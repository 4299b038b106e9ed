// Stands in for the program in a folder of an awkward name, for the launch test of the desktop
// entry: it writes the kernel's name for its executable and its arguments, each ended by a NUL,
// to the file that KESTROVA_LAUNCH_RECORD names, and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* record = std::getenv("KESTROVA_LAUNCH_RECORD");
    if (!record)
        return 2;
    char executable[4096];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length < 0)
        return 1;
    executable[length] = '\0';
    // Written under another name and renamed, so the test never reads half of it.
    const std::string temporary = std::string(record) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return 1;
    std::fwrite(executable, 1, static_cast<size_t>(length) + 1, file);
    for (int i = 0; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
    const bool written = std::fclose(file) == 0;
    return written && std::rename(temporary.c_str(), record) == 0 ? 0 : 1;
}
