// The prolog's definitions that the drawing is read by, told apart from others: EAGLE's
// eight drawing operators and its page set-up, each known by its fingerprint (the names it
// binds and what its body draws), its unit by its tokens, and the page set-up's numbers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::drawing {

enum class Form { absent, eagle, other };

// The definitions compared: the operators, then EU (plot units to points) and
// SelectPage (a page's place).
inline constexpr std::array<std::string_view, 10> kFormNames = {"l", "a", "b", "c", "s",
                                                                "o", "p", "h", "EU", "SelectPage"};

// Plot units (0.1 µm) to points, as EAGLE's EU turns them.
inline constexpr double kPointsPerUnit = 0.072 / 254;

// The page set-up's numbers, in points (RotateDrawing 1 or 0).
inline constexpr std::array<std::string_view, 9> kSetupNames = {
    "MinDrawX", "MinDrawY", "MaxDrawX", "MaxDrawY", "LeftMargin", "BotMargin", "PageWidth", "PageHeight",
    "RotateDrawing"};

// Reads a prolog's PostScript a line at a time (comments and strings skipped as
// PostScript does); the last definition of a name is the one in force.
class PrologReader {
public:
    void line(std::string_view s);
    Form form(std::string_view name) const;
    // One of kSetupNames as "/Name N EU def", "/Name N inch def" or "/Name A B ne def".
    std::optional<double> value(std::string_view name) const;

private:
    void token(std::string_view t);
    void defined(const std::string& name);

    std::array<Form, kFormNames.size()> forms_{};
    std::array<std::optional<double>, kSetupNames.size()> values_{};
    std::array<std::string, 6> last_;  // the latest tokens outside braces, the latest last
    std::string name_;                 // of the definition being read
    std::vector<std::string> body_;
    int depth_ = 0;
    bool closed_ = false;  // a definition's braces closed, "def" expected
    int strings_ = 0;      // depth of the string being read
};

}  // namespace varnok::drawing
