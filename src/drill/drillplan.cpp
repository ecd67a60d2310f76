// The tools and their paths from the holes.
#include "drill/drillplan.h"

#include <algorithm>
#include <cmath>

#include "drawing/shape.h"

namespace varnok::drill {

namespace {

// A length of the board's box, in points, as whole plot units: the corner is then a whole
// unit, so that every hit stays as exact as the plot gives it. Held to the holes' range, as
// other objects may reach past what a 64-bit number holds, and the hits from the corner and
// the board's size stay within it.
std::int64_t units(double points) {
    return std::llround(std::clamp(points / drawing::kPointsPerUnit, -kFarthest, kFarthest));
}

}  // namespace

std::int64_t DrillPlan::holes() const {
    std::int64_t n = 0;
    for (const Tool& t : tools) n += static_cast<std::int64_t>(t.hits.size());
    return n;
}

DrillPlan plandrill(const std::vector<Hole>& holes, const drawing::Box& board) {
    DrillPlan plan;
    const std::int64_t x0 = units(board.x0), y0 = units(board.y0);
    plan.width = units(board.x1) - x0;
    plan.height = units(board.y1) - y0;
    for (const Hole& h : holes) {
        if (plan.tools.empty() || plan.tools.back().diameter != h.diameter) plan.tools.push_back({h.diameter, {}});
        plan.tools.back().hits.push_back({h.x - x0, h.y - y0});
    }
    // Each tool starts from the origin, where a tool change leaves the spindle.
    for (Tool& t : plan.tools) nearestpath(t.hits);
    return plan;
}

}  // namespace varnok::drill
