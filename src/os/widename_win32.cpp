// UTF-8 to UTF-16 and back, by hand: MultiByteToWideChar would turn an unpaired surrogate
// into U+FFFD and so a file name into another one. Long names in the \\?\ form.
#include <windows.h>

#include "os/utf8.h"
#include "os/widename_win32.h"

namespace varnok::os {

void appendutf16(std::wstring& out, char32_t ch) {
    if (ch < 0x10000) {
        out.push_back(static_cast<wchar_t>(ch));
    } else {
        out.push_back(static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
    }
}

std::wstring widen(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // An invalid sequence (one cut short: the bytes read so far) stands for one U+FFFD;
        // an unpaired surrogate goes as it came.
        const Utf8Sequence q = decodeutf8(s, i);
        appendutf16(out, q.valid ? q.cp : 0xFFFD);
        i += q.len;
    }
    return out;
}

std::string narrow(std::wstring_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = static_cast<char16_t>(s[i]);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) {
            const char32_t low = static_cast<char16_t>(s[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendutf8(out, cp);  // an unpaired surrogate in three bytes, as WTF-8 has it
    }
    return out;
}

// A name in the \\?\ form already, or a device's (\\.\).
static bool formed(const std::wstring& name) {
    return name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\");
}

// The \\?\ form leaves the name as it is given to the file system: no "." or ".." is
// resolved and no "/" taken for "\\", so it is made from the full name, which has none.
// Made a little before the limit, as the system keeps 12 characters of it for a name in a
// directory.
std::wstring systemname(std::wstring name) {
    constexpr std::size_t kNearLimit = MAX_PATH - 12;
    if (name.empty() || formed(name)) return name;
    std::wstring full(name.size() + MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size()) return name;
    full.resize(n);
    // A device ("NUL", "COM1") has a full name of its own.
    if (full.size() < kNearLimit || formed(full)) return name;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
    return name;
}

}  // namespace varnok::os
