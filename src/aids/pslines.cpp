// The plan's numbers in PostScript's form, whatever the locale: lengths and factors to six
// decimals, the ruler's in whole plot units, the EPS box in whole points.
#include "aids/pslines.h"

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

// h wrapped: its arguments in an array, the diameter capped, then the hole drawn by the
// plot's own h, or black as a disc.
std::string holeoperator(const drawing::HolePaint& paint, const HoleOperator& h) {
    const std::string& u = h.unit;
    std::string s = "/VARNOK-h /h load def\n";
    if (paint.cap > 0) s += "/VARNOK-d " + number(paint.cap) + " 1 " + u + " div def\n";
    s += "/h { " + drawing::whole(h.args) + " array astore /VARNOK-a exch def\n";
    if (paint.cap > 0) {
        s += "   " + argument(h.d) + " VARNOK-d gt { VARNOK-a " + drawing::whole(h.d) + " VARNOK-d put } if\n";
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
std::string blacklines(const std::vector<drawing::Shape>& lines, bool negative) {
    if (lines.empty()) return {};
    std::string s = "0 setgray\n";
    for (const drawing::Shape& l : lines) {
        s += whole(l.v[0]) + " " + whole(l.v[1]) + " " + whole(l.v[2]) + " " + whole(l.v[3]) + " " + whole(l.v[4]) +
             " l\n";
    }
    if (negative) s += "1 setgray\n";
    return s;
}

// The negative's black about the area, and white for what is drawn on it.
std::string blackfill(const AidPlan& plan) {
    if (!plan.black) return {};
    return "0 setgray VARNOK-x0 VARNOK-mx sub VARNOK-y0 VARNOK-my sub\n"
           "VARNOK-x1 VARNOK-x0 sub VARNOK-mx 2 mul add VARNOK-y1 VARNOK-y0 sub VARNOK-my 2 mul add rectfill 1 setgray\n";
}

// The ruler in black; under the negative the gray goes back to white after it.
std::string ruler(const AidPlan& plan) { return blacklines(plan.ruler, plan.black.has_value()); }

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

std::string aidsetup(const AidPlan& plan, const std::optional<HoleOperator>& hole) {
    std::string s = "% VARNOK print aids\n" + paperlines(plan);
    if ((plan.holes.cap > 0 || plan.holes.black) && hole) s += holeoperator(plan.holes, *hole);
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
           blackfill(plan) + blacklines(plan.sheet.marks, plan.black.has_value());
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
