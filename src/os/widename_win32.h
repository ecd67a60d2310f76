// Names between the program's UTF-8 and the UTF-16 of the Windows API. Every UTF-16
// string, unpaired surrogates included, goes to UTF-8 and back unchanged (unpaired
// surrogates as three-byte sequences, as WTF-8 has them), so no file name is lost.
#pragma once

#include <string>
#include <string_view>

namespace varnok::os {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace varnok::os
