// Arc angles brought into bounds once, so that no angle makes an arc take unbounded time
// or memory.
#include "drawing/arcangles.h"

#include <algorithm>
#include <cmath>

namespace varnok::drawing {

std::optional<ArcAngles> arcangles(double start, double end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return std::nullopt;
    // fmod is exact: a start below a full turn is kept as it stands.
    const double reduced = std::fmod(start, 360);
    end -= start - reduced;
    start = reduced;
    // One step for any number of turns; a single turn is added as arc adds it.
    if (end < start) end += 360 * std::ceil((start - end) / 360);
    // Rounding of a gap of very many turns may leave the end a little outside.
    end = std::clamp(end, start, start + 360);
    return ArcAngles{start, end};
}

}  // namespace varnok::drawing
