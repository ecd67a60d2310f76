// The prolog's definitions that the drawing is read by, told apart from others: EAGLE's
// eight drawing operators and its page set-up, each known by its fingerprint (the names it
// binds and what its body draws), and its unit by its tokens.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/pstokens.h"

namespace varnok::drawing {

enum class Form { absent, eagle, other };

// The definitions compared: the operators, then EU (plot units to points) and
// SelectPage (a page's place).
inline constexpr std::array<std::string_view, 10> kFormNames = {"l", "a", "b", "c", "s",
                                                                "o", "p", "h", "EU", "SelectPage"};

// Reads a prolog's PostScript a line at a time (comments and strings skipped as
// PostScript does); the last definition of a name is the one in force.
class PrologReader {
public:
    void line(std::string_view s);
    Form form(std::string_view name) const;

private:
    void token(std::string_view t);
    void defined(const std::string& name);

    std::array<Form, kFormNames.size()> forms_{};
    std::string last_;  // the latest token outside braces
    std::string name_;                 // of the definition being read
    std::vector<std::string> body_;
    int depth_ = 0;
    bool closed_ = false;  // a definition's braces closed, "def" expected
    TokenReader tokens_;
};

}  // namespace varnok::drawing
