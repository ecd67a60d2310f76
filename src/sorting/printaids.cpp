// The print aids' PostScript. Every page's drawing runs in the coordinates its page's
// setup left (after "gsave R C SelectPage", or behind an EPS prolog): there the drawing
// area (the box the board's own objects reach, on both plots and every page) is named
// VARNOK-x0 VARNOK-y0 VARNOK-x1 VARNOK-y1, the scale is applied about its lower left corner, the mirror about its centre, and the negative paints it
// black, 1 mm wider on each side, and draws everything else white. On a drawing turned on
// the page the paper's X is the drawing's y. The hole operator is wrapped so that it caps
// the diameter, and for the negative draws the hole itself, black.
#include <algorithm>
#include <cmath>
#include <utility>

#include "sorting/printaids.h"
#include "sorting/ruler.h"

namespace varnok {

namespace {

// A number as PostScript reads it, whatever the locale: up to six decimals.
std::string number(double v) {
    const bool negative = v < 0;
    const auto millionths = static_cast<std::int64_t>(std::llround(std::fabs(v) * 1e6));
    std::string s = std::to_string(millionths / 1000000);
    std::string fraction = std::to_string(millionths % 1000000);
    fraction.insert(0, 6 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) s += "." + fraction;
    return negative && millionths != 0 ? "-" + s : s;
}

std::string argument(int k) { return "VARNOK-a " + std::to_string(k) + " get"; }

constexpr double kBlackMargin = 72 / 25.4;  // 1 mm around the board, in points

bool hasarea(const PlotFrame& frame) { return frame.drawn.box.has_value(); }

bool turned(const PlotFrame& frame, Kind kind) { return kind == Kind::ps && frame.page.rotate; }

// The scale's factors along the drawing's x and y.
std::pair<double, double> factors(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (turned(frame, kind)) return {aids.scaley, aids.scalex};
    return {aids.scalex, aids.scaley};
}

// Where the drawing's x, y goes under the scale, about the box's lower left corner.
Box scaled(const Box& b, const Box& about, std::pair<double, double> f) {
    return {about.x0 + (b.x0 - about.x0) * f.first, about.y0 + (b.y0 - about.y0) * f.second,
            about.x0 + (b.x1 - about.x0) * f.first, about.y0 + (b.y1 - about.y0) * f.second};
}

// The negative's black in the drawing's coordinates, 1 mm around the board once scaled
// (the factors are 1 without the scale).
Box blackbox(const Box& b, std::pair<double, double> f) {
    const double mx = kBlackMargin / f.first, my = kBlackMargin / f.second;
    return {b.x0 - mx, b.y0 - my, b.x1 + mx, b.y1 + my};
}

// h wrapped: its arguments in an array, the diameter capped, then the hole drawn by the
// plot's own h, or for the negative as a black disc.
std::string holeoperator(const PrintAids& aids, const HoleOperator& h) {
    const std::string& u = h.unit;
    std::string s = "/VARNOK-h /h load def\n";
    if (aids.drill > 0) s += "/VARNOK-d " + number(aids.drill) + " 1 " + u + " div def\n";
    s += "/h { " + std::to_string(h.args) + " array astore /VARNOK-a exch def\n";
    if (aids.drill > 0) {
        s += "   " + argument(h.d) + " VARNOK-d gt { VARNOK-a " + std::to_string(h.d) + " VARNOK-d put } if\n";
    }
    if (aids.negative) {
        s += "   " + argument(h.d) + " 0 gt { gsave 0 setgray newpath\n";
        s += "   " + argument(h.x) + " " + u + " " + argument(h.y) + " " + u + "\n";
        s += "   " + argument(h.d) + " 2 div " + u + " 0 360 arc fill grestore } if\n";
    } else {
        s += "   VARNOK-a aload pop VARNOK-h\n";
    }
    return s + "   } def\n";
}

// The drawing area in the page's coordinates, and the negative's black margins.
std::string area(const PrintAids& aids, const PlotFrame& frame, std::pair<double, double> f) {
    const Box& d = *frame.drawn.box;
    std::string s = "/VARNOK-x0 " + number(d.x0) + " def /VARNOK-y0 " + number(d.y0) + " def\n" +
                    "/VARNOK-x1 " + number(d.x1) + " def /VARNOK-y1 " + number(d.y1) + " def\n";
    if (aids.negative) {
        const Box b = blackbox(d, f);
        s += "/VARNOK-mx " + number(d.x0 - b.x0) + " def /VARNOK-my " + number(d.y0 - b.y0) + " def\n";
    }
    return s;
}

// The ruler's box as drawn: beside the board, or on its other side under the mirror,
// which turns x about the board's centre before the scale.
Box rulerdrawn(const PrintAids& aids, const Box& d) {
    const Box r = rulerbox(d);
    return aids.mirror ? Box{d.x0 + d.x1 - r.x1, r.y0, d.x0 + d.x1 - r.x0, r.y1} : r;
}

// The box the whole EPS drawing takes under the aids, in points of its page: the old box
// scaled with the drawing, the negative's black and the ruler.
Box epsbox(const PrintAids& aids, const PlotFrame& frame, const Box& old) {
    const auto& d = frame.drawn.box;
    const auto f = factors(aids, frame, Kind::eps);
    Box b = scaled(old, *d, f);
    if (aids.negative) b = drawing::united(b, scaled(blackbox(*d, f), *d, f));
    if (aids.ruler) b = drawing::united(b, scaled(rulerdrawn(aids, *d), *d, f));
    return b;
}

bool epsboxchanges(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    return kind == Kind::eps && frame.drawn.box && (aids.scale || aids.negative || aids.ruler);
}

}  // namespace

bool needsdrawn(const PrintAids& aids) { return aids.mirror || aids.negative || aids.scale || aids.ruler; }

bool scalefits(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    const PageSetup& p = frame.page;
    const auto& d = frame.drawn.box;
    if (!aids.scale || kind != Kind::ps || !d || !p.printable() || !p.extents) return true;
    const double across = p.rotate ? *p.pageheight : *p.pagewidth;
    const double up = p.rotate ? *p.pagewidth : *p.pageheight;
    const Box page{p.extents->x0, p.extents->y0, p.extents->x0 + across * frame.drawn.columns,
                   p.extents->y0 + up * frame.drawn.rows};
    const Box s = scaled(*d, *d, factors(aids, frame, kind));
    constexpr double kSlack = 1e-6;  // points: a rounding error is no cut
    const auto within = [&](double got, double edge, double was, bool low) {
        return low ? got >= std::min(edge, was) - kSlack : got <= std::max(edge, was) + kSlack;
    };
    return within(s.x0, page.x0, d->x0, true) && within(s.y0, page.y0, d->y0, true) &&
           within(s.x1, page.x1, d->x1, false) && within(s.y1, page.y1, d->y1, false);
}

Lack lackfor(Aid aid, const PlotFrame& frame) {
    if ((aid == Aid::drill || aid == Aid::negative) && !frame.hole) return Lack::hole;
    if (aid != Aid::drill && !hasarea(frame)) return Lack::area;
    return Lack::none;
}

std::string aidsetup(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    std::string s = "% VARNOK print aids\n";
    if ((aids.drill > 0 || aids.negative) && frame.hole) s += holeoperator(aids, *frame.hole);
    return s + aidpage(aids, frame, kind);
}

std::string aidpage(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (!needsdrawn(aids) || !hasarea(frame)) return {};
    const auto f = factors(aids, frame, kind);
    std::string s = area(aids, frame, f);
    if (aids.scale) {
        s += "VARNOK-x0 VARNOK-y0 translate " + number(f.first) + " " + number(f.second) + " scale\n" +
             "VARNOK-x0 neg VARNOK-y0 neg translate\n";
    }
    if (aids.mirror && turned(frame, kind)) s += "0 VARNOK-y0 VARNOK-y1 add translate 1 -1 scale\n";
    if (aids.mirror && !turned(frame, kind)) s += "VARNOK-x0 VARNOK-x1 add 0 translate -1 1 scale\n";
    if (aids.negative) {
        s += "0 setgray VARNOK-x0 VARNOK-mx sub VARNOK-y0 VARNOK-my sub\n"
             "VARNOK-x1 VARNOK-x0 sub VARNOK-mx 2 mul add VARNOK-y1 VARNOK-y0 sub VARNOK-my 2 mul add rectfill 1 setgray\n";
    }
    return s;
}

std::string boundingboxline(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (!epsboxchanges(aids, frame, kind) || !frame.boundingbox) return {};
    const Box b = epsbox(aids, frame, *frame.boundingbox);
    const auto whole = [](double v) { return std::to_string(static_cast<std::int64_t>(v)); };
    // Outwards to whole points, less a rounding error.
    return "%%BoundingBox: " + whole(std::floor(b.x0 + 1e-6)) + " " + whole(std::floor(b.y0 + 1e-6)) + " " +
           whole(std::ceil(b.x1 - 1e-6)) + " " + whole(std::ceil(b.y1 - 1e-6)) + "\n";
}

std::string hiresboxline(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (!epsboxchanges(aids, frame, kind) || !frame.hiresbox) return {};
    const Box b = epsbox(aids, frame, *frame.hiresbox);
    return "%%HiResBoundingBox: " + number(b.x0) + " " + number(b.y0) + " " + number(b.x1) + " " + number(b.y1) +
           "\n";
}

void writelines(TextWriter& out, std::string_view lines, std::int64_t& znr) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::size_t n = end == std::string_view::npos ? lines.size() : end + 1;
        out.write(lines.substr(0, n));
        lines.remove_prefix(n);
        ++znr;
    }
}

}  // namespace varnok
