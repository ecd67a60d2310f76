// Writing outlines as PDF path and painting operators.
#include "pdf/content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "drawing/decimal.h"

namespace varnok {

using drawing::Outline;
using drawing::Paint;
using drawing::Point;
using drawing::Segment;
using namespace std::literals;

namespace {

// Far beyond any page (a kilometre), and no number a PDF reader takes.
constexpr double kLimit = 1e9;

// A length in plot units as the content's whole number, halves away from zero.
std::int64_t unitsof(double v) {
    const double scaled = std::clamp(v / kUnitsPerNumber, -kLimit, kLimit);
    // The whole part and the fraction, both exact: halves away from zero.
    auto n = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(n);
    return n + (fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0);
}

}  // namespace

void appendnumber(std::string& out, double v) { drawing::appendwhole(out, unitsof(v)); }

namespace {

// A gray from 0 to 1, to a thousandth.
void appendgray(std::string& out, double g) { drawing::appenddecimal(out, std::clamp(g, 0.0, 1.0), 3); }

// Appends the points' numbers and the operator's letter as one line ("12 -3 l"), in
// one piece.
template <std::size_t N>
void operation(std::string& out, const std::array<Point, N>& points, char op) {
    char line[N * 2 * 21 + 2];
    char* at = line;
    for (const Point& p : points) {
        at = drawing::writewhole(at, unitsof(p.x));
        *at++ = ' ';
        at = drawing::writewhole(at, unitsof(p.y));
        *at++ = ' ';
    }
    *at++ = op;
    *at++ = '\n';
    out.append(line, static_cast<std::size_t>(at - line));
}

void operation(std::string& out, const Point& p, char op) { operation(out, std::array<Point, 1>{p}, op); }

}  // namespace

void ContentWriter::startpage(double gray) {
    gray_ = gray;
    fill_ = stroke_ = 0;  // a PDF page starts in black
    width_ = -1;
    cap_ = join_ = plotcap_ = plotjoin_ = 1;
    stroking_ = false;
}

void ContentWriter::endpath(std::string& out) {
    if (!stroking_) return;
    out += "S\n"sv;
    stroking_ = false;
}

void ContentWriter::fillgray(double g, std::string& out) {
    endpath(out);
    if (g == fill_) return;
    appendgray(out, g);
    out += " g\n"sv;
    fill_ = g;
}

void ContentWriter::fillrect(double x, double y, double w, double h, std::string& out) {
    fillgray(gray_, out);
    for (const double v : {x, y, w, h}) {
        drawing::appenddecimal(out, v, drawing::kPostScriptPlaces);
        out += ' ';
    }
    out += "re f\n"sv;
}

// The stroke's state written where it changes; the open path painted first, as its
// strokes take the state they were given.
void ContentWriter::strokewith(double gray, std::int64_t width, int cap, int join, std::string& out) {
    if (gray != stroke_ || width != width_ || cap != cap_ || join != join_) endpath(out);
    if (gray != stroke_) {
        appendgray(out, gray);
        out += " G\n"sv;
        stroke_ = gray;
    }
    if (width != width_) {
        drawing::appendwhole(out, width);
        out += " w\n"sv;
        width_ = width;
    }
    if (cap != cap_) {
        out += static_cast<char>('0' + cap);
        out += " J\n"sv;
        cap_ = cap;
    }
    if (join != join_) {
        out += static_cast<char>('0' + join);
        out += " j\n"sv;
        join_ = join;
    }
    stroking_ = true;
}

void ContentWriter::disc(Point c, double diameter, double gray, std::string& out) {
    strokewith(std::clamp(gray, 0.0, 1.0), unitsof(std::fabs(diameter)), 1, join_, out);
    operation(out, c, 'm');
    operation(out, c, 'l');
}

// A filled path of four lines along the axes, closed, as "re": false for any other.
bool ContentWriter::rectangle(const Outline& o, std::string& out) {
    const auto& p = o.path;
    if (p.size() != 5 || p[0].kind != Segment::move || p[4].kind != Segment::close) return false;
    std::int64_t x[4], y[4];
    for (std::size_t k = 0; k < 4; ++k) {
        if (k > 0 && p[k].kind != Segment::line) return false;
        x[k] = unitsof(p[k].p[0].x);
        y[k] = unitsof(p[k].p[0].y);
    }
    const bool across = y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0];
    const bool up = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[0];
    if (!across && !up) return false;
    for (const std::int64_t v : {x[0], y[0], x[2] - x[0], y[2] - y[0]}) {
        drawing::appendwhole(out, v);
        out += ' ';
    }
    out += "re\n"sv;
    return true;
}

void ContentWriter::draw(const Outline& o, std::string& out) {
    if (o.paint == Paint::stroke) {
        // PostScript strokes a negative width as wide as its positive; PDF readers may not.
        strokewith(gray_, unitsof(std::fabs(o.width)), o.cap < 0 ? plotcap_ : o.cap, o.join < 0 ? plotjoin_ : o.join,
                   out);
    } else {
        fillgray(o.paint == Paint::hole ? 1 - gray_ : gray_, out);
        if (rectangle(o, out)) {
            out += "f\n"sv;
            return;
        }
    }
    for (const Segment& s : o.path) {
        switch (s.kind) {
            case Segment::move:
                operation(out, s.p[0], 'm');
                break;
            case Segment::line:
                operation(out, s.p[0], 'l');
                break;
            case Segment::curve:
                operation(out, s.p, 'c');
                break;
            case Segment::close:
                out += "h\n"sv;
                break;
        }
    }
    if (o.paint != Paint::stroke) out += "f\n"sv;
}

}  // namespace varnok
