// The image's pixel grid: its size and the map from the plot's units to its pixels, from
// the print aids' plan (scale, mirror), the page's turn, the resolution and the canvas.
// Pixel edges lie at whole multiples of a pixel from the drawing's origin, so that a
// feature at x mm lands at x * dpi / 25.4 pixels and the grid stays exact over the board.
#pragma once

#include <cstdint>
#include <optional>

#include "aids/aidplan.h"
#include "drawing/geometry.h"
#include "drawing/page.h"

namespace varnok {

// What the PNG is made of beside the sorted lines.
struct RasterPlan {
    drawing::AidPlan aids;
    drawing::Box board;    // what both plots draw, in points of the drawing's coordinates
    bool turned = false;   // the drawing turned on the page: its x runs down the paper
    double dpi = 1200;
    std::optional<std::int64_t> canvaswidth, canvasheight;  // in pixels
};

// An affine map: (x, y) to (a x + c y + e, b x + d y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    drawing::Point at(drawing::Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine then(const Affine& next) const;  // this map, then next
    Affine inverse() const;
};

struct Grid {
    std::int64_t width = 0, height = 0;  // in pixels
    Affine topixel;    // plot units to pixel coordinates: column right, row down
    Affine tounits;    // its inverse
};

// Why a grid cannot be made: the canvas is smaller than the board, or the image larger
// than kMaxSide a side or kMaxPixels in all; with the pixels the board takes.
struct GridFault {
    enum Kind { none, canvas, size } kind = none;
    std::int64_t width = 0, height = 0;
};

// The grid of the plan; fault tells why there is none. The image holds the board (with
// the negative's black and the ruler) under the aids, or is the canvas with it centred.
std::optional<Grid> makegrid(const RasterPlan& plan, GridFault& fault);

// The largest image side the PNG is made with, in pixels: a row of it stays well within
// the memory a band is given.
inline constexpr std::int64_t kMaxSide = 1 << 22;
// The most pixels of an image in all, a 512 MiB bitmap (A4 at 4800 dpi fits): the time the
// rows take stays bounded, where sides of kMaxSide each would take hours and terabytes.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 32;

}  // namespace varnok
