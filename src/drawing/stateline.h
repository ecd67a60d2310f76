// A body line that sets the drawing's state ("1 setlinecap", "0 setlinejoin",
// "0.5 setgray"), read once for every writer that draws the body's lines.
#pragma once

#include <string_view>

namespace varnok::drawing {

// A line that sets the drawing's state, none (a comment or a blank line) or another.
struct StateLine {
    enum Kind { none, cap, join, gray, other } kind = other;
    double value = 0;
};
StateLine readstate(std::string_view line);

}  // namespace varnok::drawing
