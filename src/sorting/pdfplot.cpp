// Turning the sorted PostScript into PDF pages.
#include "sorting/pdfplot.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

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

// "gsave R C SelectPage": the row and column of a further page.
bool pagestart(const std::string& line, std::int64_t& row, std::int64_t& column) {
    std::string piece = line + "\n";
    if (!ispagestart(piece)) return false;
    row = std::stoll(line.substr(6));
    column = std::stoll(line.substr(line.find(' ', 6) + 1));
    return true;
}

class PageWriter {
public:
    PageWriter(const PdfPlan& plan, PdfFile& pdf) : plan_(plan), pdf_(pdf) {
        if (plan.aids.drill > 0) drillcap_ = plan.aids.drill / drawing::kPointsPerUnit;
    }

    void begin(std::int64_t row, std::int64_t column) {
        const PdfPage page = pdfpage(plan_.setup, plan_.aids, row, column);
        pdf_.beginpage(page.width, page.height);
        content_ = "q\n" + page.setup;
        content_.reserve(kContentChunk + 4096);
        writer_.startpage(page.gray);
        gray_ = page.gray;
    }

    // Draws a line that is a drawing object of the prolog, or sets the gray, cap or join
    // ("0.5 setgray", "1 setlinecap", "0 setlinejoin"); false for any other line.
    bool draw(const std::string& line) {
        drawing::Shape shape;
        if (!drawing::readshape(line, shape)) return state(line);
        if (plan_.setup.prolog.form(std::string_view(&shape.op, 1)) != drawing::Form::eagle) return false;
        if (shape.op == 'h' && drillcap_ > 0 && shape.v[2] > drillcap_) shape.v[2] = drillcap_;
        const drawing::Drawn drawn = drawing::outline(shape, outline_);
        if (drawn == drawing::Drawn::bad) return false;
        if (drawn == drawing::Drawn::nothing) return true;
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

    bool state(const std::string& line) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0) return false;
        const std::string_view op = std::string_view(line).substr(blank + 1);
        char* end = nullptr;
        const std::string n = line.substr(0, blank);
        const double v = std::strtod(n.c_str(), &end);
        if (end != n.c_str() + n.size() || n.find_first_not_of("-.0123456789") != std::string::npos) return false;
        if (op == "setgray") {
            gray_ = std::clamp(v, 0.0, 1.0);
            writer_.setgray(gray_);
            return true;
        }
        const bool whole = v == 0 || v == 1 || v == 2;
        if (op == "setlinecap" && whole) writer_.setcap(static_cast<int>(v));
        else if (op == "setlinejoin" && whole) writer_.setjoin(static_cast<int>(v));
        else return false;
        return true;
    }

    void end() {
        content_ += "Q\n";
        pdf_.content(content_);
        content_.clear();
        pdf_.endpage();
    }

private:
    const PdfPlan& plan_;
    PdfFile& pdf_;
    drawing::ContentWriter writer_;
    drawing::Outline outline_;
    std::string content_;
    double gray_ = 0;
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
