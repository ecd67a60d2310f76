// Splitting PostScript text into tokens.
#include "drawing/pstokens.h"

namespace varnok::drawing {

namespace {

// Longer than any string of a prolog the program knows: a longer one is kept to this, so
// that an unclosed string costs no more memory.
constexpr std::size_t kLongestString = 4096;

}  // namespace

bool ispsdelimiter(char c) {
    return std::string_view(" \t\r\n\f\v()<>[]{}/%").find(c) != std::string_view::npos || c == '\0';
}

void PsTokens::line(std::string_view s, const Take& take) {
    for (std::size_t i = 0; i < s.size();) i = step(s, i, take);
    if (strings_ > 0 && string_.size() < kLongestString) string_ += '\n';
}

// Reads what starts at s[i], returns where the next starts.
std::size_t PsTokens::step(std::string_view s, std::size_t i, const Take& take) {
    const char c = s[i];
    if (strings_ > 0) {
        const std::size_t n = c == '\\' ? 2 : 1;
        if (string_.size() < kLongestString) string_ += s.substr(i, n);
        strings_ += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (strings_ == 0) take(string_);
        return i + n;
    }
    if (hex_) {
        hex_ = c != '>';
        return i + 1;
    }
    if (c == '%') return s.size();
    if (c == '(') {
        strings_ = 1;
        string_.assign(1, '(');
        return i + 1;
    }
    const bool twice = i + 1 < s.size() && s[i + 1] == c;
    if ((c == '<' || c == '>') && twice) {
        take(s.substr(i, 2));
        return i + 2;
    }
    if (c == '<') {
        hex_ = true;
        take("<>");
        return i + 1;
    }
    if (std::string_view("{}[]>").find(c) != std::string_view::npos) {
        take(s.substr(i, 1));
        return i + 1;
    }
    if (ispsdelimiter(c) && c != '/') return i + 1;
    std::size_t end = i + 1;
    while (end < s.size() && !ispsdelimiter(s[end])) ++end;
    take(s.substr(i, end - i));
    return end;
}

}  // namespace varnok::drawing
