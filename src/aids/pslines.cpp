// The plan's numbers in PostScript's form, whatever the locale: lengths and factors to six
// decimals, the ruler's in whole plot units, the EPS box in whole points.
#include "aids/pslines.h"

#include "aids/spread.h"
#include "drawing/decimal.h"

namespace varnok {

namespace {

using drawing::AidPlan;

// A number as PostScript reads it: up to six decimals.
std::string number(double v) { return drawing::decimal(v, drawing::kPostScriptPlaces); }

std::string whole(double v) {
    std::string s;
    drawing::appendrounded(s, v);
    return s;
}

std::string argument(int k) { return "VARNOK-a " + drawing::whole(k) + " get"; }

// h wrapped: its arguments in an array, the diameter capped, then widened by the spread
// (narrowed under the negative), then the hole drawn by the plot's own h, or black as a
// disc.
std::string holeoperator(const AidPlan& plan, const HoleOperator& h) {
    const drawing::HolePaint& paint = plan.holes;
    const std::string& u = h.unit;
    std::string s = "/VARNOK-h /h load def\n";
    if (paint.cap > 0) s += "/VARNOK-d " + number(paint.cap) + " 1 " + u + " div def\n";
    s += "/h { " + drawing::whole(h.args) + " array astore /VARNOK-a exch def\n";
    if (paint.cap > 0) {
        s += "   " + argument(h.d) + " VARNOK-d gt { VARNOK-a " + drawing::whole(h.d) + " VARNOK-d put } if\n";
    }
    if (plan.spread != 0) {
        s += "   " + argument(h.d) + " 0 gt { VARNOK-a " + drawing::whole(h.d) + " " + argument(h.d) +
             " VARNOK-w add put } if\n";
    }
    if (paint.black) {
        s += "   " + argument(h.d) + " 0 gt { gsave 0 setgray newpath\n";
        s += "   " + argument(h.x) + " " + u + " " + argument(h.y) + " " + u + "\n";
        s += "   " + argument(h.d) + " 2 div " + u + " 0 360 arc fill grestore } if\n";
    } else {
        s += "   VARNOK-a aload pop VARNOK-h\n";
    }
    return s + "   } def\n";
}

// The drawing operators but h wrapped for the spread, each the prolog defines (kept as
// VARNOK-eagle-l and so on, the ruler drawing by the line's): the size
// the spread moves taken off the stack, less VARNOK-w (twice the board's spread) where
// it is more than 0, the others put back in order (EAGLE's: l x1 y1 x2 y2 width, a x y
// radius width start end cap, c x y radius width, p x y diameter, s x y size, o x y dx dy
// angle, b x1 y1 x2 y2 angle); a bar moved in by VARNOK-k from its corners on both axes.
std::string spreadoperators(const AidPlan& plan, std::string_view operators) {
    const double k = boardspread(plan);
    std::string s = "/VARNOK-k " + number(k) + " def /VARNOK-w " + number(2 * k) + " def\n";
    const auto wrap = [&](char op, std::string_view body) {
        if (operators.find(op) == std::string_view::npos) return;
        const std::string name(1, op);
        s += "/VARNOK-eagle-" + name + " /" + name + " load def\n/" + name + " { " + std::string(body) +
             " VARNOK-eagle-" + name + " } def\n";
    };
    constexpr std::string_view kLast = "dup 0 gt { VARNOK-w sub } if";
    wrap('l', kLast);
    wrap('c', kLast);
    wrap('p', kLast);
    wrap('s', kLast);
    wrap('a', "4 -1 roll dup 0 gt { VARNOK-w sub } if 4 1 roll");
    wrap('o', "3 1 roll 2 copy 0 gt exch 0 gt and { VARNOK-w sub exch VARNOK-w sub exch } if 3 -1 roll");
    if (operators.find('b') != std::string_view::npos) {
        // A corner pair (x1 and x2, or y1 and y2, at i and i + 2 of the array r) moved in.
        s += "/VARNOK-in { /VARNOK-i exch def /VARNOK-r exch def\n"
             "   VARNOK-r VARNOK-i 2 add get VARNOK-r VARNOK-i get gt { VARNOK-k } { VARNOK-k neg } ifelse\n"
             "   /VARNOK-t exch def VARNOK-r VARNOK-i VARNOK-r VARNOK-i get VARNOK-t add put\n"
             "   VARNOK-r VARNOK-i 2 add VARNOK-r VARNOK-i 2 add get VARNOK-t sub put } def\n";
    }
    wrap('b', "5 array astore /VARNOK-b5 exch def\n"
              "   VARNOK-b5 0 get VARNOK-b5 2 get ne VARNOK-b5 1 get VARNOK-b5 3 get ne and\n"
              "   { VARNOK-b5 0 VARNOK-in VARNOK-b5 1 VARNOK-in } if VARNOK-b5 aload pop");
    return s;
}

// The drawing area, and the negative's black margins.
std::string area(const AidPlan& plan) {
    const drawing::Box& d = *plan.area;
    std::string s = "/VARNOK-x0 " + number(d.x0) + " def /VARNOK-y0 " + number(d.y0) + " def\n" +
                    "/VARNOK-x1 " + number(d.x1) + " def /VARNOK-y1 " + number(d.y1) + " def\n";
    if (plan.black) {
        s += "/VARNOK-mx " + number(plan.black->marginx) + " def /VARNOK-my " + number(plan.black->marginy) +
             " def\n";
    }
    return s;
}

// The scale about its corner of the area.
std::string scalematrix(const AidPlan& plan) {
    std::string s;
    if (plan.scale) {
        const std::string x = plan.scale->right ? "VARNOK-x1" : "VARNOK-x0";
        const std::string y = plan.scale->top ? "VARNOK-y1" : "VARNOK-y0";
        s += x + " " + y + " translate " + number(plan.scale->x) + " " + number(plan.scale->y) + " scale\n" + x +
             " neg " + y + " neg translate\n";
    }
    return s;
}

// The mirror about the area's centre line.
std::string mirrormatrix(drawing::Mirror mirror) {
    std::string s;
    if (mirror == drawing::Mirror::y) s += "0 VARNOK-y0 VARNOK-y1 add translate 1 -1 scale\n";
    if (mirror == drawing::Mirror::x) s += "VARNOK-x0 VARNOK-x1 add 0 translate -1 1 scale\n";
    return s;
}

// The scale, then the mirror.
std::string pagematrix(const AidPlan& plan) { return scalematrix(plan) + mirrormatrix(plan.mirror); }

// Lines of the plot's own operator, in whole plot units, black; under the negative the
// gray goes back to white after them.
std::string blacklines(const std::vector<drawing::Shape>& lines, const AidPlan& plan) {
    if (lines.empty()) return {};
    std::string s = "0 setgray\n";
    // Under the spread the lines are as drawn already, and the line operator is wrapped.
    const std::string_view op = plan.spread != 0 ? " VARNOK-eagle-l\n" : " l\n";
    for (const drawing::Shape& l : lines) {
        s += whole(l.v[0]) + " " + whole(l.v[1]) + " " + whole(l.v[2]) + " " + whole(l.v[3]) + " " + whole(l.v[4]);
        s += op;
    }
    if (plan.black) s += "1 setgray\n";
    return s;
}

// The negative's black about the area, and white for what is drawn on it.
std::string blackfill(const AidPlan& plan) {
    if (!plan.black) return {};
    return "0 setgray VARNOK-x0 VARNOK-mx sub VARNOK-y0 VARNOK-my sub\n"
           "VARNOK-x1 VARNOK-x0 sub VARNOK-mx 2 mul add VARNOK-y1 VARNOK-y0 sub VARNOK-my 2 mul add rectfill 1 setgray\n";
}

// The ruler in black; under the negative the gray goes back to white after it.
std::string ruler(const AidPlan& plan) { return blacklines(plan.ruler, plan); }

std::string boxline(std::string_view head, const drawing::Box& b, std::string (*form)(double)) {
    return std::string(head) + " " + form(b.x0) + " " + form(b.y0) + " " + form(b.x1) + " " + form(b.y1) + "\n";
}

}  // namespace

// The paper asked for as the page's size: a PS plot's first page set up again on it (the
// page device's set-up starts the page afresh); an EPS plot's drawing moved into its
// printable area, on a page that the closing line shows.
std::string paperlines(const AidPlan& plan) {
    if (!plan.paper) return {};
    const drawing::Paper& p = *plan.paper;
    const std::string size = "<< /PageSize [" + number(p.width) + " " + number(p.height) + "] >> setpagedevice\n";
    if (p.shift) return size + "gsave " + number(p.shift->x) + " " + number(p.shift->y) + " translate\n";
    return "grestore\n" + size + "gsave 0 0 SelectPage\n";
}

std::string aidsetup(const AidPlan& plan, const std::optional<HoleOperator>& hole, std::string_view operators) {
    std::string s = "% VARNOK print aids\n" + paperlines(plan);
    if (plan.spread != 0) s += spreadoperators(plan, operators);
    if ((plan.holes.cap > 0 || plan.holes.black || plan.spread != 0) && hole) s += holeoperator(plan, *hole);
    return s + aidpage(plan);
}

std::string aidpage(const AidPlan& plan) {
    if (!plan.area) return {};
    // The copies' sheet: the scale and the ruler once; the mirror and the black are each copy's.
    if (plan.copied()) return area(plan) + scalematrix(plan) + ruler(plan);
    return area(plan) + pagematrix(plan) + blackfill(plan) + ruler(plan);
}

std::string copyopen(const AidPlan& plan, std::size_t k) {
    const drawing::Placement& at = plan.sheet.copies[k];
    return "gsave " + number(at.offset.x) + " " + number(at.offset.y) + " translate\n" + mirrormatrix(at.mirror) +
           blackfill(plan) + blacklines(plan.sheet.marks, plan);
}

std::string boundingboxline(const AidPlan& plan) {
    return plan.boundingbox ? boxline("%%BoundingBox:", *plan.boundingbox, whole) : std::string();
}

std::string hiresboxline(const AidPlan& plan) {
    return plan.hiresbox ? boxline("%%HiResBoundingBox:", *plan.hiresbox, number) : std::string();
}

std::string signatureline(const AidPlan& plan) {
    return plan.paper && plan.paper->shift ? "%!PS-Adobe-3.0\n" : std::string();
}

std::string paperclosing(const AidPlan& plan) {
    return plan.paper && plan.paper->shift ? "showpage grestore\n" : std::string();
}

void writelines(TextWriter& out, std::string_view lines, std::int64_t& total) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::size_t n = end == std::string_view::npos ? lines.size() : end + 1;
        out.write(lines.substr(0, n));
        lines.remove_prefix(n);
        ++total;
    }
}

}  // namespace varnok
