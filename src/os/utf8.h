// UTF-8 encoding of one code point, for the screen's text and the names of the system.
#pragma once

#include <string>

namespace varnok::os {

// Writes ch as UTF-8 into out (room for 4 bytes) and returns the count of bytes.
int encodeutf8(char32_t ch, char* out);
void appendutf8(std::string& out, char32_t ch);

}  // namespace varnok::os
