// UTF-8 encoding and decoding of one code point, for the screen's text and the names of
// the system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok::os {

// Writes ch as UTF-8 into out (room for 4 bytes) and returns the count of bytes.
int encodeutf8(char32_t ch, char* out);
void appendutf8(std::string& out, char32_t ch);

// One UTF-8 sequence, as decodeutf8 reads it.
struct Utf8Sequence {
    char32_t cp = 0;
    std::size_t len = 0;  // bytes read: the lead byte and the continuation bytes after it
    bool valid = false;
    bool cut = false;     // invalid because a continuation byte is missing
};

// The sequence at s[i] (i < s.size()). Not valid: a byte that leads none (a continuation
// byte, 0xC0, 0xC1, 0xF5 and above), a sequence cut short, an overlong one, or one past
// U+10FFFF. Surrogates (U+D800..U+DFFF) are valid here, as WTF-8 has them; a caller that
// wants Unicode scalar values refuses them itself.
Utf8Sequence decodeutf8(std::string_view s, std::size_t i);

}  // namespace varnok::os
