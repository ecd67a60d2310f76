// Turning the sorted PostScript into PDF pages.
#include "sorting/pdfplot.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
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
constexpr std::size_t kMaxOperands = 64;        // on the aids' lines' stack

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

// The print aids' PostScript lines, between a page's set-up and its drawing objects: the
// few operators they are written with, on numbers and the names they define. Procedures
// (the hole operator wrapped) are passed over: the holes follow the aids as the plan says.
class AidLines {
public:
    // Reads a line; false when it holds anything else.
    bool line(std::string_view s, std::string& content, drawing::ContentWriter& writer, double& gray) {
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t') {
                ++i;
                continue;
            }
            if (s[i] == '%' && depth_ == 0) return true;
            std::size_t end = i + 1;
            if (s[i] != '{' && s[i] != '}') {
                while (end < s.size() && std::string_view(" \t{}%").find(s[end]) == std::string_view::npos) ++end;
            }
            if (!token(s.substr(i, end - i), content, writer, gray)) return false;
            i = end;
        }
        return true;
    }
    // Whether a procedure is still open: its lines belong to it.
    bool open() const { return depth_ > 0; }

private:
    struct Item {
        enum Kind { number, literal, other } kind = number;
        double v = 0;
        std::string name;
    };

    bool numbers(std::size_t n) const {
        if (stack_.size() < n) return false;
        for (std::size_t k = stack_.size() - n; k < stack_.size(); ++k) {
            if (stack_[k].kind != Item::number) return false;
        }
        return true;
    }
    double pop() {
        const double v = stack_.back().v;
        stack_.pop_back();
        return v;
    }
    static std::string points(double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        return buf;
    }

    bool token(std::string_view t, std::string& content, drawing::ContentWriter& writer, double& gray) {
        if (depth_ > 0 || t == "{") {
            depth_ += t == "{" ? 1 : t == "}" ? -1 : 0;
            if (depth_ == 0) stack_.push_back({Item::other, 0, {}});
            return true;
        }
        // The aids' lines hold a few operands at a time; more is no line of theirs.
        if (stack_.size() > kMaxOperands) return false;
        if (const auto v = numberof(t)) {
            stack_.push_back({Item::number, *v, {}});
            return true;
        }
        if (t.size() > 1 && t[0] == '/') {
            stack_.push_back({Item::literal, 0, std::string(t.substr(1))});
            return true;
        }
        for (const auto& [name, value] : names_) {
            if (name == t) {
                stack_.push_back(value);
                return true;
            }
        }
        if (t == "def" || t == "load") {
            if (stack_.size() < (t == "def" ? 2u : 1u)) return false;
            if (t == "load") {
                stack_.back() = {Item::other, 0, {}};
                return true;
            }
            const Item value = stack_.back();
            stack_.pop_back();
            if (stack_.back().kind != Item::literal) return false;
            const std::string name = stack_.back().name;
            stack_.pop_back();
            // The aids define names of their own, and wrap the hole operator.
            if (!name.starts_with("VARNOK-") && !(name == "h" && value.kind == Item::other)) return false;
            std::erase_if(names_, [&](const auto& n) { return n.first == name; });
            names_.emplace_back(name, value);
            return true;
        }
        if (t == "neg" || t == "EU") {
            if (!numbers(1)) return false;
            stack_.back().v = t == "neg" ? -stack_.back().v : stack_.back().v * drawing::kPointsPerUnit;
            return true;
        }
        if (t == "add" || t == "sub" || t == "mul" || t == "div") {
            if (!numbers(2)) return false;
            const double b = pop(), a = pop();
            if (t == "div" && b == 0) return false;
            stack_.push_back({Item::number, t == "add" ? a + b : t == "sub" ? a - b : t == "mul" ? a * b : a / b, {}});
            return true;
        }
        if (t == "translate" || t == "scale") {
            if (!numbers(2)) return false;
            const double y = pop(), x = pop();
            content += t == "translate" ? "1 0 0 1 " + points(x) + " " + points(y) + " cm\n"
                                        : points(x) + " 0 0 " + points(y) + " 0 0 cm\n";
            return true;
        }
        if (t == "setgray") {
            if (!numbers(1)) return false;
            gray = std::clamp(pop(), 0.0, 1.0);
            writer.setgray(gray);
            return true;
        }
        if (t == "rectfill") {
            if (!numbers(4)) return false;
            const double h = pop(), w = pop(), y = pop(), x = pop();
            writer.fillrect(x, y, w, h, content);
            return true;
        }
        return false;
    }

    std::vector<Item> stack_;
    std::vector<std::pair<std::string, Item>> names_;
    int depth_ = 0;
};

class PageWriter {
public:
    PageWriter(const PdfPlan& plan, PdfFile& pdf) : plan_(plan), pdf_(pdf) {
        if (plan.aids.drill > 0) drillcap_ = plan.aids.drill / drawing::kPointsPerUnit;
    }

    void begin(std::int64_t row, std::int64_t column) {
        const PdfPage page = pdfpage(plan_.setup, row, column);
        pdf_.beginpage(page.width, page.height);
        content_ = "q\n" + page.setup;
        content_.reserve(kContentChunk + 4096);
        writer_.startpage(0);
        gray_ = 0;
        units_ = false;
    }

    // Draws a line that is a drawing object of the prolog, sets the gray, cap or join
    // ("0.5 setgray", "1 setlinecap"), or is one of the aids' lines; false for any other.
    bool draw(const std::string& line) {
        drawing::Shape shape;
        if (aids_.open() || !drawing::readshape(line, shape)) return state(line);
        if (plan_.setup.prolog.form(std::string_view(&shape.op, 1)) != drawing::Form::eagle) return false;
        if (shape.op == 'h' && drillcap_ > 0 && shape.v[2] > drillcap_) shape.v[2] = drillcap_;
        const drawing::Drawn drawn = drawing::outline(shape, outline_);
        if (drawn == drawing::Drawn::bad) return false;
        if (drawn == drawing::Drawn::nothing) return true;
        units(true);
        if (outline_.paint == drawing::Paint::hole && plan_.aids.negative) {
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

    void end() {
        content_ += "Q\n";
        pdf_.content(content_);
        content_.clear();
        pdf_.endpage();
    }

private:
    // The drawing's objects are written in the content's units, the aids' lines in points.
    void units(bool plot) {
        if (plot == units_) return;
        const double unit = drawing::kPointsPerUnit * drawing::kUnitsPerNumber;
        const double k = plot ? unit : 1 / unit;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.12g 0 0 %.12g 0 0 cm\n", k, k);
        content_ += buf;
        units_ = plot;
    }

    bool state(const std::string& line) {
        const std::size_t blank = line.find(' ');
        if (!aids_.open() && blank != std::string::npos && blank > 0) {
            const std::string_view op = std::string_view(line).substr(blank + 1);
            const auto n = numberof(std::string_view(line).substr(0, blank));
            const double v = n.value_or(-1);
            const bool number = n.has_value();
            const bool whole = v == 0 || v == 1 || v == 2;
            if (number && op == "setlinecap" && whole) {
                writer_.setcap(static_cast<int>(v));
                return true;
            }
            if (number && op == "setlinejoin" && whole) {
                writer_.setjoin(static_cast<int>(v));
                return true;
            }
        }
        units(false);
        return aids_.line(line, content_, writer_, gray_);
    }

    const PdfPlan& plan_;
    PdfFile& pdf_;
    drawing::ContentWriter writer_;
    drawing::Outline outline_;
    AidLines aids_;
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
