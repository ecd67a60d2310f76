// Collecting the hole lines of a body.
#include "drill/holes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "drawing/shape.h"
#include "sorting/bodylines.h"

namespace varnok::drill {

namespace {

bool drillable(double v) { return std::isfinite(v) && std::fabs(v) < kFarthest; }

// Whether a line ends in the hole operator, blanks aside: the only lines worth reading as
// shapes, most of a body being other objects.
bool endsinh(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    return end > 0 && line[end - 1] == 'h';
}

}  // namespace

bool readholes(TextReader& in, const Layout& layout, std::vector<Hole>& holes) {
    drawing::Shape shape;
    const bool read = eachbodyline(in, layout, [&](std::string_view line) {
        if (!endsinh(line) || !drawing::readshape(line, shape) || shape.op != 'h') return true;
        const auto& v = shape.v;
        if (v[2] > 0 && drillable(v[0]) && drillable(v[1]) && drillable(v[2])) {
            const Hole hole{std::llround(v[0]), std::llround(v[1]), std::llround(v[2])};
            if (hole.diameter > 0) holes.push_back(hole);
        }
        return true;
    });
    const auto order = [](const Hole& a, const Hole& b) {
        return std::tie(a.diameter, a.x, a.y) < std::tie(b.diameter, b.x, b.y);
    };
    std::sort(holes.begin(), holes.end(), order);
    holes.erase(std::unique(holes.begin(), holes.end()), holes.end());
    return read;
}

}  // namespace varnok::drill
