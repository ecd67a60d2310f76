// Drawing the sort's lines as PDF pages.
#include "pdf/sink.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/decimal.h"
#include "drawing/number.h"
#include "drawing/outline.h"
#include "drawing/pstokens.h"
#include "drawing/shape.h"
#include "os/error.h"
#include "pdf/content.h"
#include "sorting/plotformat.h"

namespace varnok {

namespace {

// The places of the factor between points and the content's units: a micrometre's error
// over a kilometre.
constexpr int kFactorPlaces = 15;
constexpr std::size_t kReadSize = 1 << 18;  // of a held section's file at a time
constexpr std::size_t kMaxLine = 4096;        // a longer line is no drawing object
constexpr std::size_t kContentChunk = 1 << 18;  // content handed to the file at a time

// A token that is a number as a whole: a minus sign or none, digits with a decimal point
// or none.
std::optional<double> numberof(std::string_view t) {
    std::size_t i = 0;
    double v = 0;
    if (!drawing::readnumber(t, i, v, {.minus = true}) || i != t.size()) return std::nullopt;
    return v;
}

// A number in the form of the aids' page matrix: to the millionth its PostScript states.
std::string points(double v) { return drawing::decimal(v, drawing::kPostScriptPlaces); }

// The tokens of a line.
std::vector<std::string_view> tokens(std::string_view s) {
    std::vector<std::string_view> out;
    drawing::PsTokens().line(s, [&](std::string_view t) { out.push_back(t); });
    return out;
}

}  // namespace

class PageWriter {
public:
    PageWriter(const PdfPlan& plan, PdfFile& pdf) : plan_(plan), pdf_(pdf) {
        if (plan.aids.holes.cap > 0) drillcap_ = plan.aids.holes.cap / drawing::kPointsPerUnit;
    }

    void begin(const PageStart& at) {
        const PdfPage page = pdfpage(plan_.setup, at);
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
    bool draw(std::string_view line) {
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
        const double unit = drawing::kPointsPerUnit * kUnitsPerNumber;
        const double k = plot ? unit : 1 / unit;
        const std::string factor = drawing::decimal(k, kFactorPlaces);
        content_ += factor + " 0 0 " + factor + " 0 0 cm\n";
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
    bool state(std::string_view line) {
        const std::vector<std::string_view> w = tokens(line);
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
    ContentWriter writer_;
    drawing::Outline outline_;
    std::string content_;
    double gray_ = 0;
    bool units_ = false;   // the content's coordinates are its units, not points
    double drillcap_ = 0;  // the drill aid's largest hole in plot units, 0 for none
};

PdfSink::PdfSink(const PdfPlan& plan, os::Handle out, bool threaded)
    : plan_(plan), pdf_(writer_, threaded), page_(std::make_unique<PageWriter>(plan, pdf_)) {
    writer_.attach(out);
    page_->begin({});
}

PdfSink::~PdfSink() = default;

// A failed write of the PDF: its code taken once, for the output's message.
bool PdfSink::failed() {
    if (!writer_.failed()) return false;
    failed_ = true;
    if (code_ == 0) code_ = writer_.errorcode();
    return true;
}

// One line of the drawing, CRs dropped: a page's end or start, or what the page draws.
bool PdfSink::line(std::string_view text) {
    std::string dropped;
    if (text.find('\r') != std::string_view::npos) {
        dropped = text;
        std::erase(dropped, '\r');
        text = dropped;
    }
    std::optional<PageStart> at;
    if (open_ && plan_.setup.kind != Kind::eps && text == "showpage grestore") {
        page_->end();
        open_ = false;
    } else if (!open_ && (at = readpagestart(text))) {
        page_->begin(*at);
        open_ = true;
    } else if (!open_ || !page_->draw(text)) {
        undrawn_ = text.substr(0, 80);
        failed_ = true;
        return false;
    }
    return !failed();
}

bool PdfSink::take(const char* data, std::size_t len) {
    if (failed_) return false;
    const char* end = data + len;
    while (data < end) {
        const auto* nl = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        if (nl == nullptr) {
            // A line longer than kMaxLine is no drawing object: its start is enough.
            carry_.append(data, std::min<std::size_t>(static_cast<std::size_t>(end - data), kMaxLine + 1));
            return true;
        }
        std::string_view text(data, static_cast<std::size_t>(nl - data));
        if (!carry_.empty()) {
            carry_.append(text.substr(0, kMaxLine + 1));
            text = carry_;
        }
        if (!line(text.substr(0, kMaxLine + 1))) return false;
        carry_.clear();
        data = nl + 1;
    }
    return true;
}

bool PdfSink::takefile(os::Handle file, std::int64_t& size) {
    if (!os::seek(file, 0)) return false;
    const std::unique_ptr<char[]> buf(new char[kReadSize]);
    for (;;) {
        os::clearerror();
        const std::int64_t n = os::readsome(file, buf.get(), kReadSize);
        if (n < 0 && code_ == 0) code_ = os::lasterror();
        if (n < 0) failed_ = true;
        if (n <= 0) return n == 0;
        size += n;
        if (!take(buf.get(), static_cast<std::size_t>(n))) return false;
    }
}

bool PdfSink::flush() {
    writer_.flush();
    return !failed() && !failed_;
}

bool PdfSink::finish() {
    if (failed_) return false;
    if (!carry_.empty() && !line(carry_)) return false;
    carry_.clear();
    if (open_) page_->end();
    open_ = false;
    if (pdf_.finish(plan_.document)) return true;
    failed_ = true;
    if (code_ == 0) code_ = writer_.errorcode();
    return false;
}

}  // namespace varnok
