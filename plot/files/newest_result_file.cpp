#include "newest_result_file.h"

#include "platform/file_names.h"
#include "platform/program_directory.h"
#include "platform/result_file_names.h"

#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <tuple>

namespace kestrova::plot {
namespace {

// Numbered files in their order; other names of the pattern below them all.
long long resultNumber(std::string_view name) {
    const std::optional<std::int32_t> number = result_file_names::numberOf(name);
    return number ? *number : -1;
}

// When the file last changed. Its modification time can be set to anything (touch -d, a copy
// keeping times) and may lie in the future; its status-change time cannot be set, but a copy
// or an unpacked archive gives it the copy's time. The earlier of the two is the time of the
// last write for a file written here, and keeps the order of files copied in one go.
timespec lastChange(const struct stat& info) {
    const auto earlier = [](const timespec& a, const timespec& b) {
        return std::tie(a.tv_sec, a.tv_nsec) < std::tie(b.tv_sec, b.tv_nsec);
    };
    return earlier(info.st_ctim, info.st_mtim) ? info.st_ctim : info.st_mtim;
}

} // namespace

QByteArray newestResultFile(const QByteArray& directory) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.constData()), ::closedir);
    if (!dir)
        return {};
    QByteArray best;
    std::tuple<long long, long, long long> bestKey{};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!result_file_names::fitsPattern(name))
            continue;
        QByteArray path = directory;
        if (!path.endsWith('/'))
            path += '/';
        path.append(name.data(), static_cast<qsizetype>(name.size()));
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const timespec changed = lastChange(info);
        const std::tuple<long long, long, long long> key{changed.tv_sec, changed.tv_nsec, resultNumber(name)};
        if (best.isEmpty() || key > bestKey) {
            best = std::move(path);
            bestKey = key;
        }
    }
    return best;
}

QByteArray programFolder() {
    const QString folder = programDirectory();
    return folder.isEmpty() ? QByteArrayLiteral(".") : file_names::encode(folder);
}

} // namespace kestrova::plot
