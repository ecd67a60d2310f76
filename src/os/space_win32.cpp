// Free space of the current directory's drive (GetDiskFreeSpaceExW, as much as this user
// may fill) and the length of a file (GetFileSizeEx), on Windows.
#include <windows.h>

#include <limits>

#include "os/space.h"
#include "os/widename_win32.h"

namespace varnok::os {

std::optional<std::int64_t> freespace() {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(L".", &available, &total, &free)) return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(available.QuadPart > kMax ? kMax : available.QuadPart);
}

std::int64_t filelength(const char* path) {
    const HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size{};
    const std::int64_t length = GetFileSizeEx(h, &size) ? size.QuadPart : -1;
    CloseHandle(h);
    return length;
}

}  // namespace varnok::os
