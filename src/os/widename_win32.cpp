// UTF-8 to UTF-16 and back, by hand: MultiByteToWideChar would turn an unpaired surrogate
// into U+FFFD and so a file name into another one.
#include "os/utf8.h"
#include "os/widename_win32.h"

namespace varnok::os {

std::wstring widen(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int more = b < 0x80                 ? 0
                         : b >= 0xC2 && b < 0xE0  ? 1
                         : b >= 0xE0 && b < 0xF0  ? 2
                         : b >= 0xF0 && b <= 0xF4 ? 3
                                                  : -1;
        char32_t cp = more < 0 ? 0xFFFD : b & (0x7F >> more);
        std::size_t len = 1;
        if (more > 0) {
            for (int k = 1; k <= more; ++k) {
                const std::size_t at = i + static_cast<std::size_t>(k);
                const auto c = at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
                if ((c & 0xC0) != 0x80) {
                    cp = 0xFFFD;  // cut short: the bytes read so far stand for one U+FFFD
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
                ++len;
            }
            const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
            if (len != static_cast<std::size_t>(more) + 1 || cp < least[more] || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));  // an unpaired surrogate as it came
        }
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

}  // namespace varnok::os
