// Writing outlines as PDF path and painting operators.
#include "pdf/content.h"

#include <algorithm>
#include <cmath>

#include "drawing/decimal.h"

namespace varnok {

using drawing::Outline;
using drawing::Paint;
using drawing::Point;
using drawing::Segment;

void appendnumber(std::string& out, double v) {
    // Far beyond any page (a kilometre), and no number a PDF reader takes.
    constexpr double kLimit = 1e9;
    drawing::appendrounded(out, std::clamp(v / kUnitsPerNumber, -kLimit, kLimit));
}

namespace {

// A gray from 0 to 1, to a thousandth.
void appendgray(std::string& out, double g) { drawing::appenddecimal(out, std::clamp(g, 0.0, 1.0), 3); }

void point(std::string& out, const Point& p) {
    appendnumber(out, p.x);
    out += ' ';
    appendnumber(out, p.y);
    out += ' ';
}

}  // namespace

void ContentWriter::startpage(double gray) {
    gray_ = gray;
    fill_ = stroke_ = 0;  // a PDF page starts in black
    width_ = -1;
    cap_ = join_ = plotcap_ = plotjoin_ = 1;
}

void ContentWriter::fillgray(double g, std::string& out) {
    if (g == fill_) return;
    appendgray(out, g);
    out += " g\n";
    fill_ = g;
}

void ContentWriter::fillrect(double x, double y, double w, double h, std::string& out) {
    fillgray(gray_, out);
    for (const double v : {x, y, w, h}) {
        drawing::appenddecimal(out, v, drawing::kPostScriptPlaces);
        out += ' ';
    }
    out += "re f\n";
}

void ContentWriter::draw(const Outline& o, std::string& out) {
    if (o.paint == Paint::stroke) {
        if (gray_ != stroke_) {
            appendgray(out, gray_);
            out += " G\n";
            stroke_ = gray_;
        }
        // PostScript strokes a negative width as wide as its positive; PDF readers may not.
        const double width = std::fabs(o.width);
        if (width != width_) {
            appendnumber(out, width);
            out += " w\n";
            width_ = width;
        }
        const int cap = o.cap < 0 ? plotcap_ : o.cap, join = o.join < 0 ? plotjoin_ : o.join;
        if (cap != cap_) {
            out += static_cast<char>('0' + cap);
            out += " J\n";
            cap_ = cap;
        }
        if (join != join_) {
            out += static_cast<char>('0' + join);
            out += " j\n";
            join_ = join;
        }
    } else {
        fillgray(o.paint == Paint::hole ? 1 - gray_ : gray_, out);
    }
    for (const Segment& s : o.path) {
        switch (s.kind) {
            case Segment::move:
                point(out, s.p[0]);
                out += "m\n";
                break;
            case Segment::line:
                point(out, s.p[0]);
                out += "l\n";
                break;
            case Segment::curve:
                point(out, s.p[0]);
                point(out, s.p[1]);
                point(out, s.p[2]);
                out += "c\n";
                break;
            case Segment::close:
                out += "h\n";
                break;
        }
    }
    out += o.paint == Paint::stroke ? "S\n" : "f\n";
}

}  // namespace varnok
