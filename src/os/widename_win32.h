// Names between the program's UTF-8 and the UTF-16 of the Windows API. Every UTF-16
// string, unpaired surrogates included, goes to UTF-8 and back unchanged (unpaired
// surrogates as three-byte sequences, as WTF-8 has them), so no file name is lost; long
// names are given the form that takes them past the old length limit.
#pragma once

#include <string>
#include <string_view>

namespace varnok::os {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Appends a code point in UTF-16: one beyond U+FFFF as its surrogate pair, any other
// (a surrogate too) as the one unit it is.
void appendutf16(std::wstring& out, char32_t ch);

// A name for the file calls. One whose full name reaches the old limit of MAX_PATH
// characters becomes that full name in the \\?\ form, which every Windows version takes
// beyond the limit, also without the long-path setting; any other name stays as it is.
std::wstring systemname(std::wstring name);
inline std::wstring systemname(std::string_view utf8) { return systemname(widen(utf8)); }

}  // namespace varnok::os
