// The print aids as numbers, computed once (aids/plan.h) and taken alike by the writer of
// each format: the page matrix, the negative's black, how holes are painted, the ruler's
// strokes and an EPS plot's grown boxes. Every length of the page matrix and the black is
// in points of the drawing's coordinates, rounded to the millionths the PostScript states
// them in, so that every format places the aids where the PostScript does.
#pragma once

#include <optional>
#include <vector>

#include "drawing/outline.h"
#include "drawing/page.h"
#include "drawing/shape.h"

namespace varnok::drawing {

// The board scaled by x along the drawing's x and y along its y, about a corner of the
// area (its lower left: neither right nor top).
struct Scaling {
    double x = 1, y = 1;
    bool right = false, top = false;
};

// The board mirrored about the area's centre line: its x turned, or on a drawing turned
// on the page its y (so that the paper's X turns either way).
enum class Mirror { none, x, y };

// A rectangle by its lower left corner, width and height.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

// The negative: the area painted black, a margin wider on each side, and all drawn after
// it white.
struct Black {
    double marginx = 0, marginy = 0;
};

// The paper's sides, as printed, in the order they are said.
enum class Side { left, right, bottom, top };

// A side of the negative's black that the printable area cuts: the width of it that
// prints beside the board, in points on the paper (0 where the board itself is cut).
struct Cut {
    Side side;
    double width = 0;
};

// How the holes are drawn: their diameter capped (the drill aid), black (the negative).
struct HolePaint {
    double cap = 0;  // the largest diameter in points; 0 for none
    bool black = false;
};

// A board on the sheet: moved from where the plot puts it by its offset in the drawing's
// coordinates, drawn from a pair of plots (0, or 1 for the bottom side), mirrored or not.
struct Placement {
    Point offset;
    int pair = 0;
    Mirror mirror = Mirror::none;
};

// The boards on the sheet: copies of one, columns across the paper by rows up it (the
// first where the plot puts it), or both sides of one beside each other with registration
// marks. Where they do not fit the printable area, how many copies would.
struct Sheet {
    std::vector<Placement> copies;  // none: the board once
    int columns = 1, rows = 1;
    bool fits = true;
    int fitcolumns = 1, fitrows = 1;
    std::vector<Shape> marks;  // lines ('l') in whole plot units, drawn black with each side
};

// The paper asked for, in points: its size, and the page it shows in the drawing's
// coordinates (a PS plot's from the origin; an EPS plot's moved by the shift that puts its
// board in the paper's printable area, the output then a PostScript page).
struct Paper {
    double width = 0, height = 0;
    std::optional<Point> shift;  // an EPS plot's
    Box page;
};

struct AidPlan {
    // What the board's objects reach, where an aid is placed on the board itself; the
    // page matrix and the black need it.
    std::optional<Box> area;
    std::optional<Scaling> scale;  // applied first
    Mirror mirror = Mirror::none;  // then the mirror
    std::optional<Black> black;
    std::vector<Cut> blackcuts;  // the sides of the black narrower than asked, left to top
    HolePaint holes;
    // What the toner adds at each edge, in plot units, either sign: the board's shapes are
    // drawn that much in at every edge (aids/spread.h), the ruler's ladder too.
    double spread = 0;
    std::vector<Shape> ruler;  // lines ('l') in whole plot units, drawn black on every page
    // An EPS plot's %%BoundingBox (whole points) and %%HiResBoundingBox grown to hold the
    // drawing under the aids; none where they stay as the plot has them.
    std::optional<Box> boundingbox, hiresbox;
    // Whether the scaled board and the ruler stay within the printable area of the pages.
    bool scalefits = true, rulerfits = true;
    // The copies; with more than one, the scale and the ruler (mirrored already, beside
    // them all) are the sheet's, and each copy has the mirror and the black of its own.
    Sheet sheet;
    std::optional<Paper> paper;
    bool paperfits = true;  // the scaled board and the ruler within the paper (the copies: sheet.fits)
    bool copied() const { return sheet.copies.size() > 1; }

    // Where the scale holds the board.
    Point anchor() const {
        return {scale->right ? area->x1 : area->x0, scale->top ? area->y1 : area->y0};
    }
    // Twice the centre line the mirror turns about (x0 + x1, or y0 + y1).
    double mirrorsum() const { return mirror == Mirror::y ? area->y0 + area->y1 : area->x0 + area->x1; }
    // The black rectangle: its lower left corner, width and height.
    Rect blackrect() const {
        const Box& a = *area;
        return {a.x0 - black->marginx, a.y0 - black->marginy, a.x1 - a.x0 + black->marginx * 2,
                a.y1 - a.y0 + black->marginy * 2};
    }
};

}  // namespace varnok::drawing
