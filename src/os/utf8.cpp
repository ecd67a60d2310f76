// UTF-8 encoding and decoding.
#include "os/utf8.h"

namespace varnok::os {

int encodeutf8(char32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    // A surrogate takes this branch like any other value, so narrow can keep an unpaired one.
    if (ch < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (ch >> 12));
        out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (ch & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (ch >> 18));
    out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (ch & 0x3F));
    return 4;
}

Utf8Sequence decodeutf8(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int more = b < 0x80                 ? 0
                     : b >= 0xC2 && b < 0xE0  ? 1
                     : b >= 0xE0 && b < 0xF0  ? 2
                     : b >= 0xF0 && b <= 0xF4 ? 3
                                              : -1;
    // The length is 1 even here, so a caller that steps by it, as widen does, always moves on.
    if (more < 0) return {0, 1, false, false};
    // The mask keeps the payload and the zero bit that ends the lead's prefix: 0xE2 & 0x1F is 2.
    Utf8Sequence q{static_cast<char32_t>(b & (0x7F >> more)), 1, true, false};
    for (int k = 0; k < more; ++k) {
        const std::size_t at = i + q.len;
        // The end of s reads as 0, which is no continuation byte, so it counts as a cut too.
        const auto c = at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
        // The byte that breaks the sequence is not counted: E2 82 41 gives length 2, and 41 is
        // read next as a lead.
        if ((c & 0xC0) != 0x80) return {0, q.len, false, true};
        q.cp = (q.cp << 6) | (c & 0x3F);
        ++q.len;
    }
    // E0 80 80 decodes to 0, below 0x800, and so is overlong.
    constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    q.valid = q.cp >= kLeast[more] && q.cp <= 0x10FFFF;
    return q;
}

void appendutf8(std::string& out, char32_t ch) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(encodeutf8(ch, bytes)));
}

}  // namespace varnok::os
