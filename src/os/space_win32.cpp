// Free space of a directory's drive (GetDiskFreeSpaceExW, as much as this user may fill),
// the directory an output goes to, and the length of a file (GetFileSizeEx), on Windows.
#include <windows.h>

#include <limits>

#include "os/file.h"
#include "os/space.h"
#include "os/widename_win32.h"

namespace varnok::os {

std::optional<std::int64_t> freespace(const std::string& directory) {
    ULARGE_INTEGER available{}, total{}, free{};
    const std::wstring where = directory.empty() ? std::wstring(L".") : systemname(directory);
    if (!GetDiskFreeSpaceExW(where.c_str(), &available, &total, &free)) return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(available.QuadPart > kMax ? kMax : available.QuadPart);
}

std::string outputdirectory(const char* outputfile) {
    const std::string name = outputfile;
    if (name == "-") {
        Target stream;
        stream.stream = true;
        return tempdirectory(stream);
    }
    const std::size_t at = name.find_last_of("\\/:");
    if (at == std::string::npos) return ".";
    // "C:\" and "C:" keep their separator: the drive's root, the drive's current directory.
    return name.substr(0, at == 0 || name[at] == ':' || (at == 2 && name[1] == ':') ? at + 1 : at);
}

std::int64_t filelength(const char* path) {
    const HANDLE h = CreateFileW(systemname(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size{};
    const std::int64_t length = GetFileSizeEx(h, &size) ? size.QuadPart : -1;
    CloseHandle(h);
    return length;
}

}  // namespace varnok::os
