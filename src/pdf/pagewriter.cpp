// One page's drawing as PDF content: its set-up and the print aids as their plan places
// them, then the drawing objects of its lines as paths and paints, each shape as the plan
// draws it (the drill aid's cap, the spread) and the holes painted as it says (the
// negative's black holes).
#include "pdf/pagewriter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "aids/spread.h"
#include "drawing/decimal.h"

namespace varnok {

namespace {

// The places of the factor between points and the content's units: a micrometre's error
// over a kilometre.
constexpr int kFactorPlaces = 15;

// A number in the form of the aids' page matrix: to the millionth its PostScript states.
std::string points(double v) { return drawing::decimal(v, drawing::kPostScriptPlaces); }

}  // namespace

PageWriter::PageWriter(const PdfPlan& plan) : plan_(&plan) {
    shaped_ = plan.aids.holes.cap > 0 || plan.aids.spread != 0;
    for (const char op : plan.setup.operators) eagle_[static_cast<unsigned char>(op)] = true;
}

PdfPage PageWriter::begin(const PageStart& at) {
    const PdfPage page = pdfpage(plan_->setup, at);
    content_ = "q\n" + page.setup;
    writer_.startpage(0);
    gray_ = 0;
    units_ = false;
    drawaids();
    writer_.endpath(content_);
    return page;
}

// Draws a line that is a drawing object of the prolog, sets the gray, cap or join
// ("0.5 setgray", "1 setlinecap") or is a comment; false for any other.
bool PageWriter::draw(std::string_view line) {
    drawing::Shape shape;
    if (!drawing::readshape(line, shape)) return state(line);
    if (!eagle_[static_cast<unsigned char>(shape.op)]) return false;
    return drawshape(shape);
}

// The drawing's objects are written in the content's units, the aids' page matrix
// and black, and every gray, in points.
void PageWriter::units(bool plot) {
    if (plot == units_) return;
    writer_.endpath(content_);
    const double unit = drawing::kPointsPerUnit * kUnitsPerNumber;
    const double k = plot ? unit : 1 / unit;
    const std::string factor = drawing::decimal(k, kFactorPlaces);
    content_ += factor + " 0 0 " + factor + " 0 0 cm\n";
    units_ = plot;
}

void PageWriter::setgray(double gray) {
    units(false);
    gray_ = std::clamp(gray, 0.0, 1.0);
    writer_.setgray(gray_);
}

void PageWriter::translate(double x, double y) { content_ += "1 0 0 1 " + points(x) + " " + points(y) + " cm\n"; }
void PageWriter::scale(double x, double y) { content_ += points(x) + " 0 0 " + points(y) + " 0 0 cm\n"; }

// The aids at the start of every page, as the plan places them: the scale about its
// anchor, the mirror, the negative's black, the ruler; on a sheet of copies the scale and
// the ruler alone, as each copy has its mirror and black of its own.
void PageWriter::drawaids() {
    const drawing::AidPlan& a = plan_->aids;
    if (a.scale) {
        const drawing::Point at = a.anchor();
        translate(at.x, at.y);
        scale(a.scale->x, a.scale->y);
        translate(-at.x, -at.y);
    }
    if (!a.copied()) copyaids(a.mirror);
    if (a.ruler.empty()) return;
    setgray(0);
    for (const drawing::Shape& line : a.ruler) paint(line);  // as drawn already
    if (a.black) setgray(1);
}

void PageWriter::begincopy(std::size_t k) {
    units(false);
    content_ += "q\n";
    const drawing::AidPlan& a = plan_->aids;
    const drawing::Placement& at = a.sheet.copies[k];
    translate(at.offset.x, at.offset.y);
    copyaids(at.mirror);
    if (!a.sheet.marks.empty()) {
        setgray(0);
        for (const drawing::Shape& line : a.sheet.marks) paint(line);  // as drawn already
        if (a.black) setgray(1);
    }
    writer_.endpath(content_);
}

// The mirror and the negative's black, about the board.
void PageWriter::copyaids(drawing::Mirror mirror) {
    const drawing::AidPlan& a = plan_->aids;
    if (mirror == drawing::Mirror::y) {
        translate(0, a.mirrorsum());
        scale(1, -1);
    } else if (mirror == drawing::Mirror::x) {
        translate(a.mirrorsum(), 0);
        scale(-1, 1);
    }
    if (a.black) {
        setgray(0);
        const drawing::Rect r = a.blackrect();
        writer_.fillrect(r.x, r.y, r.w, r.h, content_);
        setgray(1);
    }
}

bool PageWriter::drawshape(const drawing::Shape& shape) {
    return paint(shaped_ ? spreadshape(shape, plan_->aids) : shape);
}

// The shape as it stands.
bool PageWriter::paint(const drawing::Shape& shape) {
    if (disc(shape)) return true;
    const drawing::Drawn drawn = drawing::outline(shape, outline_);
    if (drawn == drawing::Drawn::bad) return false;
    if (drawn == drawing::Drawn::nothing) return true;
    units(true);
    if (outline_.paint == drawing::Paint::hole && plan_->aids.holes.black) {
        // The negative's holes are black, whatever the gray.
        outline_.paint = drawing::Paint::fill;
        writer_.setgray(0);
        writer_.draw(outline_, content_);
        writer_.setgray(gray_);
    } else {
        writer_.draw(outline_, content_);
    }
    return true;
}

// A pad or a hole of a diameter other than 0 as a disc; false for any other shape.
bool PageWriter::disc(const drawing::Shape& shape) {
    const bool pad = shape.op == 'p', hole = shape.op == 'h';
    const double d = shape.v[2];
    if ((!pad && !hole) || d == 0 || !std::isfinite(d)) return false;
    if (hole && !(d > 0)) return true;  // a hole of no diameter draws nothing
    units(true);
    // The negative's holes are black, whatever the gray; others are the inverse.
    const double gray = pad ? gray_ : plan_->aids.holes.black ? 0 : 1 - gray_;
    writer_.disc({shape.v[0], shape.v[1]}, d, gray, content_);
    return true;
}

// "N setlinecap" and "N setlinejoin" (0, 1 or 2), "N setgray", a comment or a blank line.
bool PageWriter::state(std::string_view line) {
    const StateLine s = readstate(line);
    if (s.kind == StateLine::cap || s.kind == StateLine::join) {
        follow(s);
        return true;
    }
    units(false);
    if (s.kind == StateLine::gray) setgray(s.value);
    return s.kind == StateLine::none || s.kind == StateLine::gray;
}

void PageWriter::follow(const StateLine& s) {
    if (s.kind == StateLine::cap) writer_.setcap(static_cast<int>(s.value));
    if (s.kind == StateLine::join) writer_.setjoin(static_cast<int>(s.value));
    if (s.kind == StateLine::gray) {
        gray_ = std::clamp(s.value, 0.0, 1.0);
        writer_.setgray(gray_);
    }
}

std::string PageWriter::take() {
    writer_.endpath(content_);
    std::string out = std::move(content_);
    content_.clear();
    return out;
}

}  // namespace varnok
