// Reading a line that sets the drawing's cap, join or gray.
#include "drawing/stateline.h"

#include <optional>
#include <vector>

#include "drawing/number.h"
#include "drawing/pstokens.h"

namespace varnok::drawing {

namespace {

// A token that is a number as a whole: a minus sign or none, digits with a decimal point
// or none.
std::optional<double> numberof(std::string_view t) {
    std::size_t i = 0;
    double v = 0;
    if (!readnumber(t, i, v, {.minus = true}) || i != t.size()) return std::nullopt;
    return v;
}

}  // namespace

StateLine readstate(std::string_view line) {
    std::vector<std::string_view> w;
    PsTokens().line(line, [&](std::string_view t) { w.push_back(t); });
    if (w.empty()) return {StateLine::none};
    const auto n = w.size() == 2 ? numberof(w[0]) : std::nullopt;
    if (!n) return {StateLine::other};
    const bool whole = *n == 0 || *n == 1 || *n == 2;
    if (whole && w[1] == "setlinecap") return {StateLine::cap, *n};
    if (whole && w[1] == "setlinejoin") return {StateLine::join, *n};
    if (w[1] == "setgray") return {StateLine::gray, *n};
    return {StateLine::other};
}

}  // namespace varnok::drawing
