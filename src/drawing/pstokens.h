// PostScript's tokens, read a line at a time as a prolog's are: each name, number and
// operator, each brace and bracket, a string whole with its parentheses (across lines),
// comments skipped. EAGLE's prologs hold no hex strings nor dictionaries: their angle
// brackets come as parts of names.
#pragma once

#include <string>
#include <string_view>

namespace varnok::drawing {

inline bool ispsdelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0' ||
           std::string_view("{}[]()%/").find(c) != std::string_view::npos;
}

class TokenReader {
public:
    // Calls each(token) for every token the line completes; a string open at its end goes
    // on into the next line.
    template <class Each>
    void line(std::string_view s, Each&& each) {
        std::size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (strings_ > 0) {
                const std::size_t n = c == '\\' ? 2 : 1;
                string_ += s.substr(i, n);
                strings_ += c == '(' ? 1 : c == ')' ? -1 : 0;
                i += n;
                if (strings_ == 0) each(std::string_view(string_));
                continue;
            }
            if (c == '%') return;
            if (c == '(' || c == '{' || c == '}' || c == '[' || c == ']') {
                if (c == '(') {
                    strings_ = 1;
                    string_ = "(";
                } else {
                    each(s.substr(i, 1));
                }
                ++i;
                continue;
            }
            if (ispsdelimiter(c) && c != '/') {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < s.size() && !ispsdelimiter(s[end])) ++end;
            each(s.substr(i, end - i));
            i = end;
        }
        if (strings_ > 0) string_ += '\n';
    }

private:
    int strings_ = 0;     // depth of the string being read
    std::string string_;  // and its text so far
};

}  // namespace varnok::drawing
