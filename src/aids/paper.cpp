// The paper's page in the drawing's coordinates, for a PS plot through its page set-up
// (margins, extents, turned or not), for an EPS plot through the shift that puts its board
// in the printable area.
#include "aids/paper.h"

#include <algorithm>
#include <cmath>

namespace varnok {

namespace {

using drawing::Box;

double millionths(double v) { return static_cast<double>(std::llround(v * 1e6)) / 1e6; }

// Where an EPS plot's drawing moves on the paper: its board's lower left corner to the
// printable area's.
drawing::Point shiftof(const Box& d) { return {millionths(kPaperMargin - d.x0), millionths(kPaperMargin - d.y0)}; }

// The paper of a PS plot's first page in the drawing's coordinates, grown by its further
// pages: SelectPage puts the extents' corner at the margins' and, on a turned page, the
// drawing's x down the paper from the page's top.
Box pspaper(const PrintAids& aids, const PageSetup& p, const Drawn& drawn) {
    const double left = p.leftmargin.value_or(0), bottom = p.botmargin.value_or(0);
    const double pw = p.pagewidth.value_or(0), ph = p.pageheight.value_or(0);
    const Box e = p.extents.value_or(Box{});
    if (p.rotate) {
        const double x1 = e.x0 + bottom + ph, y0 = e.y0 - left;
        return {x1 - aids.paperheight, y0, x1 + ph * (drawn.rows - 1), y0 + aids.paperwidth + pw * (drawn.columns - 1)};
    }
    const double x0 = e.x0 - left, y0 = e.y0 - bottom;
    return {x0, y0, x0 + aids.paperwidth + pw * (drawn.columns - 1), y0 + aids.paperheight + ph * (drawn.rows - 1)};
}

Box within(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

std::optional<drawing::Paper> planpaper(const PrintAids& aids, const Drawn& drawn, Kind kind) {
    if (!aids.paper()) return std::nullopt;
    drawing::Paper paper{aids.paperwidth, aids.paperheight, {}, {0, 0, aids.paperwidth, aids.paperheight}};
    if (kind == Kind::eps) {
        if (!drawn.box) return std::nullopt;
        paper.shift = shiftof(*drawn.box);
        paper.page = {-paper.shift->x, -paper.shift->y, aids.paperwidth - paper.shift->x,
                      aids.paperheight - paper.shift->y};
    }
    return paper;
}

std::optional<Box> paperarea(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind,
                             const std::optional<Box>& own) {
    if (!aids.paper()) return own;
    if (kind == Kind::eps) {
        if (!drawn.box) return std::nullopt;
        const drawing::Point s = shiftof(*drawn.box);
        return Box{kPaperMargin - s.x, kPaperMargin - s.y, aids.paperwidth - kPaperMargin - s.x,
                   aids.paperheight - kPaperMargin - s.y};
    }
    if (!own) return std::nullopt;
    return within(*own, pspaper(aids, frame.page, drawn));
}

std::optional<Box> paperbounds(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind) {
    if (!aids.paper()) return std::nullopt;
    if (kind == Kind::eps) return paperarea(aids, frame, drawn, kind, std::nullopt);
    if (!frame.page.printable()) return Box{0, 0, aids.paperwidth, aids.paperheight};
    return pspaper(aids, frame.page, drawn);
}

}  // namespace varnok
