// The drill file as numbers, computed once: the board's size and, one tool per diameter
// in ascending order, the hits in path order, all in whole plot units (0.1 µm) from the
// board's lower left corner, the corner of the board's extents that the print aids use.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/page.h"
#include "drill/holes.h"
#include "drill/path.h"

namespace varnok::drill {

struct Tool {
    std::int64_t diameter = 0;
    std::vector<Hit> hits;  // in the order they are drilled
};

struct DrillPlan {
    std::int64_t width = 0, height = 0;  // the board's size
    std::vector<Tool> tools;
    std::int64_t holes() const;
};

// The plan of the holes (as readholes gives them) on the board whose objects reach the
// box board, in points (aids/extents.h). The hits keep the plot's coordinates, moved to
// the corner: no print aid changes them.
DrillPlan plandrill(const std::vector<Hole>& holes, const drawing::Box& board);

}  // namespace varnok::drill
