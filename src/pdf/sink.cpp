// Drawing the sort's lines as PDF pages, in runs drawn at once.
#include "pdf/sink.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "os/error.h"
#include "sorting/plotformat.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

constexpr std::size_t kWriteSize = 1 << 18; // the PDF's bytes written at a time
constexpr std::size_t kMaxLine = 4096;      // a longer line is no drawing object
constexpr std::size_t kRunSize = 1 << 14;   // bytes of lines drawn in one run

// The workers that draw runs: the cores, up to eight, so that memory stays bounded. Twice
// as many runs are handed over at a time, so that a worker done with one finds the next.
std::size_t inflight(bool threaded) {
    if (!kThreads || !threaded) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores == 0 ? 1 : cores, 1, 8);
}

// Whether a line ends as a drawing object's does, in a blank and an operator's letter:
// its run draws it (or finds it undrawable); no other line sets the drawing's state.
bool drawnline(std::string_view text) {
    const std::size_t n = text.size();
    return n >= 2 && text[n - 2] == ' ' && std::string_view("labcsoph").find(text[n - 1]) != std::string_view::npos;
}

// Whether a line whose CRs are not yet dropped ends as drawnline says once they are: the
// lines the sort hands on whole are told so without a copy.
bool drawntail(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == '\r') --n;
    if (n == 0) return false;
    const char op = text[n - 1];
    while (n > 1 && text[n - 2] == '\r') --n;
    return n >= 2 && text[n - 2] == ' ' && std::string_view("labcsoph").find(op) != std::string_view::npos;
}

// A run of lines drawn by a copy of the page's writer, inside q and Q. The lines may hold
// their CRs, which are dropped here. The content is drawn into a buffer that each thread
// keeps, as only its compressed stream is kept with the run.
DrawnRun drawrun(PageWriter page, DrawnRun run) {
    thread_local std::string content;
    page.use(std::move(content));
    page.put("q\n");
    const std::string& lines = run.lines;
    std::string dropped;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t nl = lines.find('\n', at);
        std::string_view line(lines.data() + at, nl - at);
        while (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos) {
            dropped = line;
            std::erase(dropped, '\r');
            line = dropped;
        }
        if (!page.draw(line)) {
            run.undrawn = line.substr(0, 80);
            return run;
        }
        at = nl + 1;
    }
    content = page.take();
    content += "Q\n";
    run.failed = !compress(content, run.stream);
    return run;
}

}  // namespace

PdfSink::PdfSink(const PdfPlan& plan, os::Handle out, bool threaded)
    : plan_(plan), inflight_(inflight(threaded)), writer_(kWriteSize), pdf_(writer_), page_(plan),
      workers_(threaded ? inflight_ : 0) {
    writer_.attach(out);
    const drawing::AidPlan& a = plan.aids;
    forms_ = a.copied() && a.area &&
             std::all_of(a.sheet.copies.begin(), a.sheet.copies.end(), [](const auto& p) { return p.pair == 0; });
    // A point round it: the objects' reach is their outline's, which the content rounds.
    if (forms_) formbox_ = {a.area->x0 - 1, a.area->y0 - 1, a.area->x1 + 1, a.area->y1 + 1};
    beginpage({});
}

PdfSink::~PdfSink() {
    for (auto& run : runs_) run.wait();
}

// A failed write of the PDF: its code taken once, for the output's message.
bool PdfSink::failed() {
    if (!writer_.failed()) return false;
    failed_ = true;
    if (code_ == 0) code_ = writer_.errorcode();
    return true;
}

// The line the PDF cannot draw, or an earlier one that a run found.
bool PdfSink::stop(std::string_view line) {
    startrun();
    if (writeruns(0)) undrawn_ = line.substr(0, 80);
    failed_ = true;
    return false;
}

void PdfSink::beginpage(const PageStart& at) {
    const PdfPage size = page_.begin(at);
    pdf_.beginpage(size.width, size.height);
    pdf_.content(page_.take());
    open_ = true;
}

bool PdfSink::endpage() {
    startrun();
    if (!writeruns(0)) return false;
    pdf_.content("Q\n");
    pdf_.endpage();
    open_ = false;
    return !failed();
}

// The lines gathered so far handed to a run of their own.
void PdfSink::startrun() {
    if (run_.empty()) return;
    // A run's buffers are those of one before, so that the drawing allocates no more.
    DrawnRun run;
    if (!spare_.empty()) {
        run = std::move(spare_.back());
        spare_.pop_back();
    }
    std::swap(run.lines, run_);
    run_.clear();
    run_.reserve(kRunSize + kMaxLine + 2);  // a run ends at the line that reaches kRunSize
    runs_.push_back(workers_.start([page = page_, run = std::move(run)]() mutable {
        return drawrun(std::move(page), std::move(run));
    }));
}

// The runs drawn, in order, until keep are left: their content to the file; false at a
// line one could not draw.
bool PdfSink::writeruns(std::size_t keep) {
    while (runs_.size() > keep) {
        DrawnRun run = runs_.front().get();
        runs_.pop_front();
        if (!run.undrawn.empty() || run.failed) {
            undrawn_ = std::move(run.undrawn);
            failed_ = true;
            return false;
        }
        if (forms_ && copy_ == 0) {
            pdf_.form(run.stream, formbox_);
        } else {
            pdf_.compressed(run.stream);
        }
        spare_.push_back(std::move(run));
    }
    return true;
}

// A line that is no drawing object: a state the runs after it start from, a comment, or
// a line the PDF cannot draw.
bool PdfSink::stateline(std::string_view text) {
    const StateLine s = readstate(text);
    if (s.kind == StateLine::other) return stop(text);
    if (s.kind == StateLine::none) return true;
    // The lines before it are drawn in the state before it.
    if (!handrun()) return false;
    page_.follow(s);
    return true;
}

// A copy of the sheet begun or ended: its content between q and Q, drawn after the runs
// before it, and the page's state back as it was before the copy.
bool PdfSink::copyline(std::string_view text) {
    startrun();
    if (!writeruns(0)) return false;
    if (text == kCopyEndMark && sheet_) {
        pdf_.content("Q\n");
        page_ = *sheet_;
        sheet_.reset();
        copy_ = -1;
        return !failed();
    }
    std::size_t k = 0;
    const std::string_view number = text.substr(std::min(text.size(), kCopyMark.size()));
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), k);
    if (sheet_ || !text.starts_with(kCopyMark) || error != std::errc() || end != number.data() + number.size() ||
        k >= plan_.aids.sheet.copies.size()) {
        return stop(text);
    }
    sheet_ = page_;
    page_.begincopy(k);
    pdf_.content(page_.take());
    copy_ = static_cast<int>(k);
    if (skipping()) pdf_.drawforms();
    return !failed();
}

// One line of the drawing, CRs dropped: a page's end or start, or what the page draws.
bool PdfSink::line(std::string_view text) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    std::string dropped;
    if (text.find('\r') != std::string_view::npos) {
        dropped = text;
        std::erase(dropped, '\r');
        text = dropped;
    }
    if (skipping() && !text.starts_with("%VARNOK-copy")) return true;
    std::optional<PageStart> at;
    if (open_ && plan_.setup.kind != Kind::eps && text == "showpage grestore") return endpage();
    if (!open_ && (at = readpagestart(text))) {
        beginpage(*at);
        return true;
    }
    if (!open_) return stop(text);
    if (text.starts_with("%VARNOK-copy")) return copyline(text);
    if (!drawnline(text)) return stateline(text);
    run_.append(text);
    run_ += '\n';
    return run_.size() < kRunSize || handrun();
}

// The lines gathered so far handed to a run, and the runs drawn written but the last few.
bool PdfSink::handrun() {
    startrun();
    return writeruns(2 * inflight_ - 1) && !failed();
}

// The drawing objects' lines from data on, as they stand, appended to the run in one
// piece: up to the first line that is none, or not whole in data; data moves past them.
bool PdfSink::takedrawn(const char*& data, const char* end) {
    const char* from = data;
    bool ok = true;
    while (ok && data < end) {
        const auto* nl = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        if (nl == nullptr || static_cast<std::size_t>(nl - data) > kMaxLine ||
            !drawntail(std::string_view(data, static_cast<std::size_t>(nl - data)))) {
            break;
        }
        data = nl + 1;
        if (run_.size() + static_cast<std::size_t>(data - from) < kRunSize) continue;
        run_.append(from, static_cast<std::size_t>(data - from));
        from = data;
        ok = handrun();
    }
    run_.append(from, static_cast<std::size_t>(data - from));
    return ok;
}

// The part of a line not yet ended kept for the next bytes: a line longer than kMaxLine is
// no drawing object, and its start is enough to tell, however long it goes on.
void PdfSink::keepstart(std::string_view part) {
    if (carry_.size() <= kMaxLine) carry_.append(part.substr(0, kMaxLine + 1 - carry_.size()));
}

bool PdfSink::take(const char* data, std::size_t len) {
    if (failed_) return false;
    const char* end = data + len;
    while (data < end) {
        if (open_ && carry_.empty() && !skipping()) {
            if (!takedrawn(data, end)) return false;
            if (data == end) break;
        }
        const auto* nl = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        if (nl == nullptr) {
            keepstart(std::string_view(data, static_cast<std::size_t>(end - data)));
            return true;
        }
        std::string_view text(data, static_cast<std::size_t>(nl - data));
        if (!carry_.empty()) {
            keepstart(text);
            text = carry_;
        }
        if (!line(text.substr(0, kMaxLine + 1))) return false;
        carry_.clear();
        data = nl + 1;
    }
    return true;
}

bool PdfSink::takefile(os::Handle file, std::int64_t& size) {
    return takebypieces(*this, file, size, code_, failed_);
}

bool PdfSink::flush() {
    writer_.flush();
    return !failed() && !failed_;
}

bool PdfSink::finish() {
    if (failed_) return false;
    if (!carry_.empty() && !line(carry_)) return false;
    carry_.clear();
    if (open_ && !endpage()) return false;
    if (pdf_.finish(plan_.document)) return true;
    failed_ = true;
    if (code_ == 0) code_ = writer_.errorcode();
    return false;
}

}  // namespace varnok
