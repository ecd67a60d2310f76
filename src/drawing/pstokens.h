// PostScript text split into tokens as the interpreter splits it, a line at a time, for
// every reader of a plot's PostScript: comments dropped; a string (its nesting and escapes
// followed) as one token with its parentheses, its lines joined by a line end; a hex
// string as "<>"; braces, brackets, "<<" and ">>" as tokens of their own; a name with its
// slash.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varnok::drawing {

// PostScript's delimiters, and white space (NUL included).
bool ispsdelimiter(char c);

class PsTokens {
public:
    using Take = std::function<void(std::string_view token)>;
    // Hands each token of the line to take, in order.
    void line(std::string_view s, const Take& take);

private:
    std::size_t step(std::string_view s, std::size_t i, const Take& take);

    int strings_ = 0;     // depth of the string being read
    std::string string_;  // and its text so far
    bool hex_ = false;    // in a hex string
};

}  // namespace varnok::drawing
