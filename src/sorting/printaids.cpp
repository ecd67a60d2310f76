// The print aids' PostScript. Every page's drawing runs in the coordinates its page's
// setup left (after "gsave R C SelectPage", or behind an EPS prolog): there the drawing
// area is named VARNOK-x0 VARNOK-y0 VARNOK-x1 VARNOK-y1, the scale is applied about its
// lower left corner, the mirror about its centre, and the negative paints the area black
// and draws everything else white. The hole operator is wrapped so that it caps the
// diameter, and for the negative draws the hole itself, black.
#include <cmath>

#include "sorting/printaids.h"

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

bool hasarea(const PlotFrame& frame, Kind kind) {
    return frame.boundingbox.has_value() || (kind == Kind::ps && frame.extents);
}

bool needsarea(const PrintAids& aids) { return aids.mirror || aids.negative || aids.scale; }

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

// The drawing area in the page's coordinates.
std::string area(const PlotFrame& frame, Kind kind) {
    if (kind == Kind::ps && frame.extents) {
        return "/VARNOK-x0 MinDrawX def /VARNOK-y0 MinDrawY def\n"
               "/VARNOK-x1 MaxDrawX def /VARNOK-y1 MaxDrawY def\n";
    }
    const Box& b = *frame.boundingbox;
    if (kind == Kind::eps) {
        return "/VARNOK-x0 " + number(b.x0) + " def /VARNOK-y0 " + number(b.y0) + " def\n" +
               "/VARNOK-x1 " + number(b.x1) + " def /VARNOK-y1 " + number(b.y1) + " def\n";
    }
    // The page's box, from the page into the coordinates its setup made.
    return number(b.x0) + " " + number(b.y0) + " VARNOK-corner /VARNOK-y0 exch def /VARNOK-x0 exch def\n" +
           number(b.x1) + " " + number(b.y1) + " VARNOK-corner /VARNOK-y1 exch def /VARNOK-x1 exch def\n" +
           "VARNOK-x0 VARNOK-x1 gt { /VARNOK-x0 VARNOK-x1 /VARNOK-x1 VARNOK-x0 def def } if\n" +
           "VARNOK-y0 VARNOK-y1 gt { /VARNOK-y0 VARNOK-y1 /VARNOK-y1 VARNOK-y0 def def } if\n";
}

}  // namespace

Lack lackfor(Aid aid, const PlotFrame& frame, Kind kind) {
    if ((aid == Aid::drill || aid == Aid::negative) && !frame.hole) return Lack::hole;
    if (aid != Aid::drill && !hasarea(frame, kind)) return Lack::area;
    return Lack::none;
}

std::string aidsetup(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    std::string s = "% VARNOK print aids\n";
    if ((aids.drill > 0 || aids.negative) && frame.hole) s += holeoperator(aids, *frame.hole);
    if (needsarea(aids) && kind == Kind::ps && !frame.extents) {
        s += "/VARNOK-corner { matrix defaultmatrix transform itransform } def\n";
    }
    return s + aidpage(aids, frame, kind);
}

std::string aidpage(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (!needsarea(aids) || !hasarea(frame, kind)) return {};
    std::string s = area(frame, kind);
    if (aids.scale) {
        s += "VARNOK-x0 VARNOK-y0 translate " + number(aids.scalex) + " " + number(aids.scaley) + " scale\n" +
             "VARNOK-x0 neg VARNOK-y0 neg translate\n";
    }
    if (aids.mirror) s += "VARNOK-x0 VARNOK-x1 add 0 translate -1 1 scale\n";
    if (aids.negative) {
        s += "0 setgray newpath VARNOK-x0 VARNOK-y0 moveto VARNOK-x1 VARNOK-y0 lineto\n"
             "VARNOK-x1 VARNOK-y1 lineto VARNOK-x0 VARNOK-y1 lineto closepath fill 1 setgray\n";
    }
    return s;
}

std::string boundingboxline(const PrintAids& aids, const PlotFrame& frame, Kind kind) {
    if (kind != Kind::eps || !aids.scale || !frame.boundingbox) return {};
    const Box& b = *frame.boundingbox;
    const auto whole = [](double v) { return std::to_string(static_cast<std::int64_t>(v)); };
    // Outwards to whole points, less a rounding error.
    const double x1 = std::ceil(b.x0 + (b.x1 - b.x0) * aids.scalex - 1e-6);
    const double y1 = std::ceil(b.y0 + (b.y1 - b.y0) * aids.scaley - 1e-6);
    return "%%BoundingBox: " + whole(std::floor(b.x0)) + " " + whole(std::floor(b.y0)) + " " + whole(x1) + " " +
           whole(y1) + "\n";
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
