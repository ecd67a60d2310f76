// The print aids' geometry, each in one place: the drawing area and what the scale, the
// mirror and the negative make of it, the hole paint, the ruler, an EPS plot's boxes and
// the fit on the printable area. On a drawing turned on the page the paper's X is the
// drawing's y.
#include "aids/plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "aids/paper.h"
#include "aids/ruler.h"
#include "aids/sheet.h"

namespace varnok {

namespace {

using drawing::AidPlan;
using drawing::Box;

constexpr double kMm = 72 / 25.4;           // in points
constexpr double kBlackMargin = kMm;        // around the board
constexpr double kSlack = 1e-6;             // points: a rounding error is no cut

// To the millionths of a point the PostScript states lengths in.
double millionths(double v) { return static_cast<double>(std::llround(v * 1e6)) / 1e6; }

Box millionths(const Box& b) { return {millionths(b.x0), millionths(b.y0), millionths(b.x1), millionths(b.y1)}; }

// The spread in plot units, to the millionths the PostScript states it in.
double spreadunits(const PrintAids& aids) { return millionths(aids.spread / drawing::kPointsPerUnit); }

Box moved(const Box& b, const drawing::Point& by) { return {b.x0 + by.x, b.y0 + by.y, b.x1 + by.x, b.y1 + by.y}; }

// The box b at every place of the sheet; as it is without one.
Box onsheet(const drawing::Sheet& sheet, const Box& b) {
    if (sheet.copies.empty()) return b;
    Box all = moved(b, sheet.copies.front().offset);
    for (const drawing::Placement& p : sheet.copies) all = drawing::united(all, moved(b, p.offset));
    return all;
}

bool turned(const PlotFrame& frame, Kind kind) { return kind == Kind::ps && frame.page.rotate; }

// The scale: its factors along the drawing's x and y (1 without it), about the board's
// lower left corner on the paper. On a drawing turned on the page, whose x runs down the
// paper, that is the corner of its largest x and least y.
drawing::Scaling scaling(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (turned(frame, kind)) return {aids.scaley, aids.scalex, true, false};
    return {aids.scalex, aids.scaley};
}

// The mirror turns the paper's X: the drawing's x, or its y where it is turned on the page.
drawing::Mirror mirroring(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (!aids.mirror) return drawing::Mirror::none;
    return turned(frame, kind) ? drawing::Mirror::y : drawing::Mirror::x;
}

// Where the mirror puts the box b, about the centre line of the board d.
Box mirrored(const Box& b, const Box& d, drawing::Mirror m) {
    if (m == drawing::Mirror::x) return {d.x0 + d.x1 - b.x1, b.y0, d.x0 + d.x1 - b.x0, b.y1};
    if (m == drawing::Mirror::y) return {b.x0, d.y0 + d.y1 - b.y1, b.x1, d.y0 + d.y1 - b.y0};
    return b;
}

// Where the drawing's box b goes under the scale, which holds the corner it names of the
// board d.
Box scaled(const Box& b, const Box& d, const drawing::Scaling& s) {
    const double x = s.right ? d.x1 : d.x0, y = s.top ? d.y1 : d.y0;
    return {x + (b.x0 - x) * s.x, y + (b.y0 - y) * s.y, x + (b.x1 - x) * s.x, y + (b.y1 - y) * s.y};
}

// The negative's black in the drawing's coordinates, 1 mm around the board once scaled
// (the factors are 1 without the scale).
Box blackbox(const Box& b, const drawing::Scaling& s) {
    const double mx = kBlackMargin / s.x, my = kBlackMargin / s.y;
    return {b.x0 - mx, b.y0 - my, b.x1 + mx, b.y1 + my};
}

// The box the whole EPS drawing takes under the aids, in points of its page: the old box
// scaled with the drawing, the negative's black and the ruler.
Box epsbox(const PrintAids& aids, const PlotFrame& frame, const Box& d, const Box& old, const Box& g,
           const drawing::Sheet& board) {
    const auto f = scaling(aids, frame, Kind::eps);
    // Every copy or side, the sides with their marks (g is d without them).
    const auto sheet = [&](const Box& b) {
        return onsheet(board, board.marks.empty() ? b : drawing::united(b, withmarks(d)));
    };
    Box b = scaled(sheet(old), d, f);
    if (aids.negative) b = drawing::united(b, scaled(sheet(blackbox(d, f)), d, f));
    // The ruler beside the board, or on its other side under the mirror, which turns it
    // about the board's centre before the scale.
    if (aids.ruler) b = drawing::united(b, scaled(mirrored(rulerbox(g), g, mirroring(aids, frame, Kind::eps)), d, f));
    return b;
}

// Outwards to whole points, less a rounding error.
Box wholepoints(const Box& b) {
    return {std::floor(b.x0 + kSlack), std::floor(b.y0 + kSlack), std::ceil(b.x1 - kSlack), std::ceil(b.y1 - kSlack)};
}

// The printable area of all the pages the drawing is laid out on, in the drawing's
// coordinates; none where the prolog does not define it.
std::optional<Box> printable(const PlotFrame& frame, const Drawn& drawn) {
    const PageSetup& p = frame.page;
    if (!p.printable() || !p.extents) return std::nullopt;
    const double across = p.rotate ? *p.pageheight : *p.pagewidth;
    const double up = p.rotate ? *p.pagewidth : *p.pageheight;
    return Box{p.extents->x0, p.extents->y0, p.extents->x0 + across * drawn.columns,
               p.extents->y0 + up * drawn.rows};
}

// Whether the drawing lies on a page with a printable area: a PS plot's, or any on a
// paper asked for.
bool onpage(const PrintAids& aids, Kind kind) { return kind == Kind::ps || aids.paper(); }

// The printable area the drawing is laid out on, on the paper where one is asked for.
std::optional<Box> pagearea(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind) {
    return paperarea(aids, frame, drawn, kind, kind == Kind::ps ? printable(frame, drawn) : std::nullopt);
}

// Whether the box g (the board, or the copies' box) stays, scaled with the board, within
// the printable area, or reaches no farther past it than the board does unscaled.
bool withinpage(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind, const Box& g) {
    const auto& d = drawn.box;
    const auto page = pagearea(aids, frame, drawn, kind);
    if (!onpage(aids, kind) || !d || !page) return true;
    const Box s = scaled(g, *d, scaling(aids, frame, kind));
    const auto within = [&](double got, double edge, double was, bool low) {
        return low ? got >= std::min(edge, was) - kSlack : got <= std::max(edge, was) + kSlack;
    };
    return within(s.x0, page->x0, d->x0, true) && within(s.y0, page->y0, d->y0, true) &&
           within(s.x1, page->x1, d->x1, false) && within(s.y1, page->y1, d->y1, false);
}

// A ruler prints whole or not at all: all its lines, mirrored and scaled with the board,
// within the printable area on every side. Where the board itself reaches past an edge,
// the ruler's may as far, up to the millimetre its ticks start in from the board's corner,
// so that they still print. An EPS plot's %%BoundingBox grows to hold it instead, as it
// does for the scale.
bool rulerfits(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind, const Box& g) {
    const auto& d = drawn.box;
    if (!aids.ruler || !d || !onpage(aids, kind)) return true;
    const auto page = pagearea(aids, frame, drawn, kind);
    if (!page) return true;
    const drawing::Scaling f = scaling(aids, frame, kind);
    const Box board = scaled(g, *d, f);
    const Box r = scaled(mirrored(rulerspan(g), g, mirroring(aids, frame, kind)), *d, f);
    // How far past an edge the ruler may reach where the board reaches over it; its lines
    // lie on whole plot units.
    const auto past = [](double over) { return std::clamp(over, 0.0, kMm) + drawing::kPointsPerUnit; };
    return r.x0 >= page->x0 - past(page->x0 - board.x0) && r.y0 >= page->y0 - past(page->y0 - board.y0) &&
           r.x1 <= page->x1 + past(board.x1 - page->x1) && r.y1 <= page->y1 + past(board.y1 - page->y1);
}

// The sides of the negative's black that the pages' printable area cuts, and what prints
// of each beside the scaled board.
std::vector<drawing::Cut> blackcuts(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind) {
    const auto& d = drawn.box;
    const auto page = pagearea(aids, frame, drawn, kind);
    if (!aids.negative || !onpage(aids, kind) || !d || !page) return {};
    const Box b = scaled(*d, *d, scaling(aids, frame, kind));
    const Box& p = *page;
    // The room beside the board on the paper's left, right, bottom and top: on a drawing
    // turned on the page, whose x runs down the paper, beyond its y0, y1, x1 and x0.
    const std::array<double, 4> room =
        turned(frame, kind) ? std::array{b.y0 - p.y0, p.y1 - b.y1, p.x1 - b.x1, b.x0 - p.x0}
                            : std::array{b.x0 - p.x0, p.x1 - b.x1, b.y0 - p.y0, p.y1 - b.y1};
    std::vector<drawing::Cut> cuts;
    for (std::size_t k = 0; k < room.size(); ++k) {
        if (room[k] < kBlackMargin - kSlack) cuts.push_back({static_cast<drawing::Side>(k), std::max(room[k], 0.0)});
    }
    return cuts;
}

// The ruler's strokes beside the copies' box g, turned about its centre line as the
// mirror turns each copy about its own: the copies' writers draw it unmirrored.
std::vector<drawing::Shape> sheetruler(const Box& g, drawing::Mirror m, double spread) {
    std::vector<drawing::Shape> strokes = rulerstrokes(g, spread);
    if (m == drawing::Mirror::none) return strokes;
    const bool x = m == drawing::Mirror::x;
    const double sum = std::round((x ? g.x0 + g.x1 : g.y0 + g.y1) / drawing::kPointsPerUnit);
    for (drawing::Shape& l : strokes) {
        for (std::size_t k = x ? 0 : 1; k < 4; k += 2) l.v[k] = sum - l.v[k];
    }
    return strokes;
}

// The page matrix and the black, on the board's area.
void placeonboard(const PrintAids& aids, const PlotFrame& frame, const Box& d, Kind kind, AidPlan& plan) {
    const drawing::Scaling f = scaling(aids, frame, kind);
    plan.area = millionths(d);
    if (aids.scale) plan.scale = drawing::Scaling{millionths(f.x), millionths(f.y), f.right, f.top};
    plan.mirror = mirroring(aids, frame, kind);
    if (aids.negative) {
        const Box b = blackbox(d, f);
        plan.black = drawing::Black{millionths(d.x0 - b.x0), millionths(d.y0 - b.y0)};
    }
    if (aids.ruler) plan.ruler = rulerstrokes(d, spreadunits(aids));
}

// Whether all that is drawn stays on the paper asked for: the copies' box g (the board's
// without copies) and the ruler, mirrored and scaled with the board.
bool paperfits(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind, const Box& g) {
    const auto bounds = paperbounds(aids, frame, drawn, kind);
    if (!bounds || !drawn.box) return true;
    const drawing::Scaling f = scaling(aids, frame, kind);
    Box all = g;
    if (aids.ruler) all = drawing::united(all, mirrored(rulerspan(g), g, mirroring(aids, frame, kind)));
    const Box s = scaled(all, *drawn.box, f);
    const Box& b = *bounds;
    return s.x0 >= b.x0 - kSlack && s.y0 >= b.y0 - kSlack && s.x1 <= b.x1 + kSlack && s.y1 <= b.y1 + kSlack;
}

// The copies on the sheet, arranged to fit the pages' printable area under the scale;
// both sides as copies each mirrored or not, the mirror the paper's X.
drawing::Sheet sheetof(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind) {
    if ((!aids.sheet() && !aids.bothsides) || !drawn.box) return {};
    const auto fits = [&](const Box& g) {
        return withinpage(aids, frame, drawn, kind, g) && paperfits(aids, frame, drawn, kind, g);
    };
    drawing::Sheet sheet;
    if (aids.bothsides) {
        PrintAids mirrored = aids;
        mirrored.mirror = true;
        sheet = plansides(aids, *drawn.box, turned(frame, kind), mirroring(mirrored, frame, kind),
                          pagearea(aids, frame, drawn, kind), fits);
    } else {
        sheet = plansheet(aids, *drawn.box, turned(frame, kind), fits);
        for (drawing::Placement& p : sheet.copies) p.mirror = mirroring(aids, frame, kind);
    }
    for (drawing::Placement& p : sheet.copies) p.offset = {millionths(p.offset.x), millionths(p.offset.y)};
    return sheet;
}

// The output's boxes on a paper: the paper from the origin.
void paperboxes(const drawing::Paper& paper, const PlotFrame& frame, AidPlan& plan) {
    const Box page{0, 0, paper.width, paper.height};
    if (frame.boundingbox) plan.boundingbox = wholepoints(page);
    if (frame.hiresbox) plan.hiresbox = millionths(page);
}

// The box the copies or the sides take, with the sides' marks: the board's without them.
Box sheetbox(const AidPlan& plan, const Box& d) {
    return onsheet(plan.sheet, plan.sheet.marks.empty() ? d : withmarks(d));
}

}  // namespace

bool needsdrawn(const PrintAids& aids) {
    return aids.mirror || aids.negative || aids.scale || aids.ruler || aids.sheet() || aids.paper() || aids.bothsides;
}

bool walksbodies(const PrintAids& aids) { return needsdrawn(aids) || aids.spread != 0; }

Lack lackfor(Aid aid, const PlotFrame& frame, const Drawn& drawn) {
    if ((aid == Aid::drill || aid == Aid::negative) && !frame.hole) return Lack::hole;
    if (aid != Aid::drill && !drawn.box) return Lack::area;
    return Lack::none;
}

AidPlan planaids(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind) {
    AidPlan plan;
    plan.holes = {aids.drill, aids.negative};
    plan.spread = spreadunits(aids);
    const auto& d = drawn.box;
    plan.sheet = sheetof(aids, frame, drawn, kind);
    const Box g = d ? sheetbox(plan, *d) : Box{};
    if (needsdrawn(aids) && d) placeonboard(aids, frame, *d, kind, plan);
    if (plan.copied() && aids.ruler) plan.ruler = sheetruler(g, plan.mirror, plan.spread);
    plan.paper = planpaper(aids, drawn, kind);
    if (plan.paper) paperboxes(*plan.paper, frame, plan);
    if (kind == Kind::eps && d && !aids.paper() && (aids.scale || aids.negative || aids.ruler || plan.copied())) {
        if (frame.boundingbox) {
            plan.boundingbox = wholepoints(epsbox(aids, frame, *d, *frame.boundingbox, g, plan.sheet));
        }
        if (frame.hiresbox) plan.hiresbox = millionths(epsbox(aids, frame, *d, *frame.hiresbox, g, plan.sheet));
    }
    plan.scalefits = !aids.scale || withinpage(aids, frame, drawn, kind, d ? *d : Box{});
    plan.rulerfits = rulerfits(aids, frame, drawn, kind, g);
    plan.paperfits = paperfits(aids, frame, drawn, kind, d ? *d : Box{});
    plan.blackcuts = blackcuts(aids, frame, drawn, kind);
    return plan;
}

}  // namespace varnok
