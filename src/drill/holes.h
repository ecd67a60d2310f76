// The holes a plot drills: every hole line of a diameter above 0, on every page of the
// body, once each, in whole plot units (0.1 µm).
#pragma once

#include <cstdint>
#include <vector>

#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok::drill {

// Farther than any board reaches (100 km), in plot units, and within what a 64-bit whole
// number and a squared distance in a double hold: a hole past it is none to drill.
inline constexpr double kFarthest = 1e15;

struct Hole {
    std::int64_t x = 0, y = 0, diameter = 0;
    bool operator==(const Hole&) const = default;
};

// Adds the body's holes to holes, sorted by diameter, then x, then y, none twice: a tiled
// plot draws each hole on every page. False on a read error.
bool readholes(TextReader& in, const Layout& layout, std::vector<Hole>& holes);

}  // namespace varnok::drill
