// The order of a tool's hits: nearest neighbour, each next hit the nearest of those left,
// found in a grid of buckets instead of among all of them, so that a million holes take
// about as long as they take to read.
#pragma once

#include <cstdint>
#include <vector>

namespace varnok::drill {

// A hit in whole plot units (0.1 µm) from the drill file's origin.
struct Hit {
    std::int64_t x = 0, y = 0;
    bool operator==(const Hit&) const = default;
};

// Orders hits as the nearest-neighbour path from `from`: of the hits at the same distance
// the one of the lower x goes first, then of the lower y. The hits are distinct.
void nearestpath(std::vector<Hit>& hits, Hit from = {});

// The length of the path from `from` through the hits in their order, in plot units.
double travel(const std::vector<Hit>& hits, Hit from = {});

}  // namespace varnok::drill
