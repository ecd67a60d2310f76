// The pixel grid of the PNG: the page matrix of the aids, the paper's turn and the
// resolution as one affine map, and the image's extent on it.
#include "raster/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing/reach.h"

namespace varnok {

namespace {

using drawing::Box;
using drawing::Point;

// A pixel's billionth: an edge that far past a pixel's border takes no pixel more.
constexpr double kSlack = 1e-9;

// The box that holds b mapped by m.
Box mapped(const Box& b, const Affine& m) {
    const Point p[4] = {m.at({b.x0, b.y0}), m.at({b.x1, b.y0}), m.at({b.x0, b.y1}), m.at({b.x1, b.y1})};
    Box out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Point& q : p) out = drawing::united(out, {q.x, q.y, q.x, q.y});
    return out;
}

// The aids' page matrix, points to points: the mirror, then the scale about its anchor
// (as the PostScript and the PDF apply them), then the paper's turn.
Affine pagematrix(const RasterPlan& plan) {
    const drawing::AidPlan& a = plan.aids;
    Affine m;
    if (a.mirror == drawing::Mirror::x) m = {-1, 0, 0, 1, a.mirrorsum(), 0};
    if (a.mirror == drawing::Mirror::y) m = {1, 0, 0, -1, 0, a.mirrorsum()};
    if (a.scale) {
        const Point at = a.anchor();
        m = m.then({a.scale->x, 0, 0, a.scale->y, at.x - at.x * a.scale->x, at.y - at.y * a.scale->y});
    }
    // On a turned page the drawing's y runs across the paper and its x down it.
    if (plan.turned) m = m.then({0, -1, 1, 0, 0, 0});
    return m;
}

// Everything the image holds, in points of the drawing's coordinates before the aids:
// the board, the negative's black, the ruler.
Box drawnbox(const RasterPlan& plan) {
    Box b = plan.board;
    const drawing::AidPlan& a = plan.aids;
    if (a.black && a.area) {
        const drawing::Rect r = a.blackrect();
        b = drawing::united(b, {r.x, r.y, r.x + r.w, r.y + r.h});
    }
    for (const drawing::Shape& line : a.ruler) {
        if (const auto reach = drawing::reach(line)) {
            const double k = drawing::kPointsPerUnit;
            b = drawing::united(b, {reach->x0 * k, reach->y0 * k, reach->x1 * k, reach->y1 * k});
        }
    }
    return b;
}

// The pixels the extent lo..hi takes: its first and their count.
std::pair<double, double> extent(double lo, double hi) {
    const double first = std::floor(lo + kSlack), last = std::ceil(hi - kSlack);
    return {first, std::max(1.0, last - first)};
}

// The first pixel and the count along one side: the extent on a canvas of side pixels,
// centred, or none where it does not fit; without a canvas, the extent itself.
std::optional<std::pair<double, double>> side(double lo, double hi, std::optional<std::int64_t> canvas) {
    const auto [first, need] = extent(lo, hi);
    if (!canvas) return std::pair{first, need};
    const auto n = static_cast<double>(*canvas);
    if (need > n) return std::nullopt;
    const double centred = std::round((lo + hi) / 2 - n / 2);
    return std::pair{std::clamp(centred, first + need - n, first), n};
}

// A count of pixels for a message, held to what an int64 takes (a board of no finite
// size is the most).
std::int64_t count(double n) { return n < 9e18 ? static_cast<std::int64_t>(n) : INT64_MAX; }

}  // namespace

Affine Affine::then(const Affine& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d, n.a * e + n.c * f + n.e,
            n.b * e + n.d * f + n.f};
}

Affine Affine::inverse() const {
    const double det = a * d - b * c;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

std::optional<Grid> makegrid(const RasterPlan& plan, GridFault& fault) {
    const double k = plan.dpi / 72;
    const Affine page = pagematrix(plan);
    const Box paper = mapped(drawnbox(plan), page);
    // Columns run along the paper's X, rows down its Y.
    fault = {GridFault::none, count(extent(paper.x0 * k, paper.x1 * k).second),
             count(extent(-paper.y1 * k, -paper.y0 * k).second)};
    if (!(fault.width <= kMaxSide && fault.height <= kMaxSide && fault.width * fault.height <= kMaxPixels)) {
        fault.kind = GridFault::size;
        return std::nullopt;
    }
    const auto across = side(paper.x0 * k, paper.x1 * k, plan.canvaswidth);
    const auto down = side(-paper.y1 * k, -paper.y0 * k, plan.canvasheight);
    if (!across || !down) {
        fault.kind = GridFault::canvas;
        return std::nullopt;
    }
    if (!(across->second <= kMaxSide && down->second <= kMaxSide)) {
        fault.kind = GridFault::size;
        return std::nullopt;
    }
    Grid g;
    g.width = static_cast<std::int64_t>(across->second);
    g.height = static_cast<std::int64_t>(down->second);
    const double u = drawing::kPointsPerUnit;
    g.topixel = Affine{u, 0, 0, u, 0, 0}.then(page).then({k, 0, 0, -k, -across->first, -down->first});
    g.tounits = g.topixel.inverse();
    return g;
}

}  // namespace varnok
