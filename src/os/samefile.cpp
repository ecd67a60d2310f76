// Whether two names stand for one file, existing or to be made.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "os/file.h"

namespace varnok::os {

namespace {

// The name made absolute, its existing folders seen through (symbolic links, "..").
std::filesystem::path plain(const char* name) {
    const std::u8string utf8(reinterpret_cast<const char8_t*>(name));
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(utf8), ec);
    if (ec) return std::filesystem::path(utf8).lexically_normal();
    std::filesystem::path seen = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : seen;
}

}  // namespace

bool samefile(const char* a, const char* b) {
    FileId one, two;
    const bool first = fileid(a, one), second = fileid(b, two);
    if (first || second) return first && second && one == two;
    std::filesystem::path::string_type x = plain(a).native(), y = plain(b).native();
#if defined(_WIN32)
    // Windows' names are the same in either case.
    const auto lower = [](auto& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](auto c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    };
    lower(x);
    lower(y);
#endif
    return x == y;
}

}  // namespace varnok::os
