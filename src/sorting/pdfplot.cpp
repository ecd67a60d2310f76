// Turning the sorted PostScript into PDF pages.
#include "sorting/pdfplot.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/number.h"
#include "drawing/outline.h"
#include "drawing/pdfcontent.h"
#include "drawing/shape.h"

namespace varnok {

namespace {

constexpr std::size_t kReadSize = 1 << 18;
constexpr std::size_t kMaxLine = 4096;        // a longer line is no drawing object
constexpr std::size_t kContentChunk = 1 << 18;  // content handed to the file at a time

// The sorted PostScript a line at a time, CRs dropped, from an open handle.
class LineReader {
public:
    explicit LineReader(os::Handle h) : h_(h), buf_(new char[kReadSize]) {}
    // The next line without its line end; false at the end or on a read error.
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == end_) {
                const std::int64_t n = os::readsome(h_, buf_.get(), kReadSize);
                if (n < 0) error_ = true;
                if (n <= 0) return any;
                pos_ = 0;
                end_ = static_cast<std::size_t>(n);
            }
            any = true;
            const std::string_view rest(buf_.get() + pos_, end_ - pos_);
            const std::size_t nl = rest.find('\n');
            const std::string_view part = rest.substr(0, nl);
            if (line.size() < kMaxLine + 1) line.append(part.substr(0, kMaxLine + 1 - line.size()));
            pos_ += nl == std::string_view::npos ? part.size() : nl + 1;
            if (nl != std::string_view::npos) break;
        }
        std::erase(line, '\r');
        return true;
    }
    bool failed() const { return error_; }

private:
    os::Handle h_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool error_ = false;
};

// A token that is a number as a whole: a minus sign or none, digits with a decimal point
// or none.
std::optional<double> numberof(std::string_view t) {
    std::size_t i = 0;
    double v = 0;
    if (!drawing::readnumber(t, i, v, {.minus = true}) || i != t.size()) return std::nullopt;
    return v;
}

// "gsave R C SelectPage": the row and column of a further page (false for numbers too
// large to be one).
bool pagestart(const std::string& line, std::int64_t& row, std::int64_t& column) {
    if (!ispagestart(line + "\n")) return false;
    const char* p = line.data() + 6;
    const char* end = line.data() + line.size();
    const auto r = std::from_chars(p, end, row);
    if (r.ec != std::errc()) return false;
    return std::from_chars(r.ptr + 1, end, column).ec == std::errc();
}

// A number in the form of the aids' page matrix.
std::string points(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// The blank-separated words of a line up to a comment.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size() && s[i] != '%') {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '%') ++end;
        out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

class PageWriter {
public:
    PageWriter(const PdfPlan& plan, PdfFile& pdf) : plan_(plan), pdf_(pdf) {
        if (plan.aids.holes.cap > 0) drillcap_ = plan.aids.holes.cap / drawing::kPointsPerUnit;
    }

    void begin(std::int64_t row, std::int64_t column) {
        const PdfPage page = pdfpage(plan_.setup, row, column);
        pdf_.beginpage(page.width, page.height);
        content_ = "q\n" + page.setup;
        content_.reserve(kContentChunk + 4096);
        writer_.startpage(0);
        gray_ = 0;
        units_ = false;
        drawaids();
    }

    // Draws a line that is a drawing object of the prolog, sets the gray, cap or join
    // ("0.5 setgray", "1 setlinecap") or is a comment; false for any other.
    bool draw(const std::string& line) {
        drawing::Shape shape;
        if (!drawing::readshape(line, shape)) return state(line);
        if (plan_.setup.prolog.form(std::string_view(&shape.op, 1)) != drawing::Form::eagle) return false;
        return drawshape(shape);
    }

    void end() {
        content_ += "Q\n";
        pdf_.content(content_);
        content_.clear();
        pdf_.endpage();
    }

private:
    // The drawing's objects are written in the content's units, the aids' page matrix
    // and black, and every gray, in points.
    void units(bool plot) {
        if (plot == units_) return;
        const double unit = drawing::kPointsPerUnit * drawing::kUnitsPerNumber;
        const double k = plot ? unit : 1 / unit;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.12g 0 0 %.12g 0 0 cm\n", k, k);
        content_ += buf;
        units_ = plot;
    }

    void setgray(double gray) {
        units(false);
        gray_ = std::clamp(gray, 0.0, 1.0);
        writer_.setgray(gray_);
    }

    void translate(double x, double y) { content_ += "1 0 0 1 " + points(x) + " " + points(y) + " cm\n"; }
    void scale(double x, double y) { content_ += points(x) + " 0 0 " + points(y) + " 0 0 cm\n"; }

    // The aids at the start of every page, as the plan places them: the scale about its
    // anchor, the mirror, the negative's black, the ruler.
    void drawaids() {
        const drawing::AidPlan& a = plan_.aids;
        if (a.scale) {
            const drawing::Point at = a.anchor();
            translate(at.x, at.y);
            scale(a.scale->x, a.scale->y);
            translate(-at.x, -at.y);
        }
        if (a.mirror == drawing::Mirror::y) {
            translate(0, a.mirrorsum());
            scale(1, -1);
        } else if (a.mirror == drawing::Mirror::x) {
            translate(a.mirrorsum(), 0);
            scale(-1, 1);
        }
        if (a.black) {
            setgray(0);
            const drawing::Rect r = a.blackrect();
            writer_.fillrect(r.x, r.y, r.w, r.h, content_);
            setgray(1);
        }
        if (a.ruler.empty()) return;
        setgray(0);
        for (const drawing::Shape& line : a.ruler) drawshape(line);
        if (a.black) setgray(1);
    }

    bool drawshape(drawing::Shape shape) {
        if (shape.op == 'h' && drillcap_ > 0 && shape.v[2] > drillcap_) shape.v[2] = drillcap_;
        const drawing::Drawn drawn = drawing::outline(shape, outline_);
        if (drawn == drawing::Drawn::bad) return false;
        if (drawn == drawing::Drawn::nothing) return true;
        units(true);
        if (outline_.paint == drawing::Paint::hole && plan_.aids.holes.black) {
            // The negative's holes are black, whatever the gray.
            outline_.paint = drawing::Paint::fill;
            writer_.setgray(0);
            writer_.draw(outline_, content_);
            writer_.setgray(gray_);
        } else {
            writer_.draw(outline_, content_);
        }
        if (content_.size() >= kContentChunk) {
            pdf_.content(content_);
            content_.clear();
        }
        return true;
    }

    // "N setlinecap" and "N setlinejoin" (0, 1 or 2), "N setgray", a comment or a blank line.
    bool state(const std::string& line) {
        const std::vector<std::string_view> w = words(line);
        const auto n = w.size() == 2 ? numberof(w[0]) : std::nullopt;
        const double v = n.value_or(-1);
        const bool whole = v == 0 || v == 1 || v == 2;
        if (n && whole && w[1] == "setlinecap") {
            writer_.setcap(static_cast<int>(v));
            return true;
        }
        if (n && whole && w[1] == "setlinejoin") {
            writer_.setjoin(static_cast<int>(v));
            return true;
        }
        units(false);
        if (n && w[1] == "setgray") setgray(v);
        return w.empty() || (n && w[1] == "setgray");
    }

    const PdfPlan& plan_;
    PdfFile& pdf_;
    drawing::ContentWriter writer_;
    drawing::Outline outline_;
    std::string content_;
    double gray_ = 0;
    bool units_ = false;   // the content's coordinates are its units, not points
    double drillcap_ = 0;  // the drill aid's largest hole in plot units, 0 for none
};

}  // namespace

PdfResult writepdf(os::Handle ps, const PdfPlan& plan, os::Handle out, std::string& badline) {
    if (!os::seek(ps, plan.drawingstart)) return PdfResult::read;
    LineReader in(ps);
    TextWriter writer;
    writer.attach(out);
    PdfFile pdf(writer);
    PageWriter page(plan, pdf);
    const bool eps = plan.setup.kind == Kind::eps;
    std::string line;
    bool open = true;  // a page is being drawn
    page.begin(0, 0);
    while (in.next(line)) {
        std::int64_t row = 0, column = 0;
        if (open && !eps && line == "showpage grestore") {
            page.end();
            open = false;
        } else if (!open && pagestart(line, row, column)) {
            page.begin(row, column);
            open = true;
        } else if (!open || !page.draw(line)) {
            badline = line.substr(0, 80);
            return PdfResult::undrawable;
        }
        if (writer.failed()) return PdfResult::write;
    }
    if (in.failed()) return PdfResult::read;
    if (open) page.end();
    return pdf.finish(plan.document) ? PdfResult::ok : PdfResult::write;
}

}  // namespace varnok
