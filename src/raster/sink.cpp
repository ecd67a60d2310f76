// Taking the sort's lines into the shapes of the first page, and drawing the image from
// them band by band.
#include "raster/sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <tuple>

#include "aids/spread.h"
#include "drawing/geometry.h"
#include "drawing/stateline.h"
#include "os/error.h"
#include "raster/band.h"
#include "raster/figure.h"
#include "raster/png.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

constexpr std::size_t kWriteSize = 1 << 18;  // the PNG's bytes written at a time
constexpr std::size_t kMaxLine = 4096;       // a longer line is no drawing object

// A stroke of no width (EAGLE draws board outlines so) as PostScript draws it: the
// thinnest line the device shows, here a pixel wide (and a thousandth, so that one on the
// image's edge keeps the pixel inside it whatever the rounding), where its centres alone
// would show nothing.
drawing::Shape thinnest(drawing::Shape shape, const Grid& grid) {
    const std::size_t width = shape.op == 'l' ? 4 : shape.op == 'c' || shape.op == 'a' ? 3 : 0;
    if (width == 0 || shape.v[width] != 0) return shape;
    const Affine& u = grid.tounits;
    shape.v[width] = 1.001 * std::max(std::hypot(u.a, u.b), std::hypot(u.c, u.d));
    return shape;
}

// The workers that draw bands: the cores, up to eight.
std::size_t workersfor(bool threaded) {
    if (!kThreads || !threaded) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores == 0 ? 1 : cores, 1, 8);
}

// The negative's black rectangle, in the plot's units.
Figure blackfigure(const drawing::AidPlan& a) {
    const drawing::Rect r = a.blackrect();
    const double u = drawing::kPointsPerUnit;
    const drawing::Point corners[4] = {
        {r.x / u, r.y / u}, {(r.x + r.w) / u, r.y / u}, {(r.x + r.w) / u, (r.y + r.h) / u}, {r.x / u, (r.y + r.h) / u}};
    Figure f;
    f.add(polygon(corners, 4));
    if (f.pieces[0].count == 0) f.count = 0;
    return f;
}

}  // namespace

RasterSink::RasterSink(const RasterPlan& plan, const Grid& grid, std::string_view operators, Kind kind,
                       os::Handle out, bool threaded, std::function<os::Handle()> opentemp)
    : plan_(plan), grid_(grid), kind_(kind), threaded_(threaded), writer_(kWriteSize), shapes_(std::move(opentemp)) {
    writer_.attach(out);
    for (const char op : operators) eagle_[static_cast<unsigned char>(op)] = true;
    // The page's aids leave the gray white on the negative's black.
    if (plan.aids.black) gray_ = 1;
}

bool RasterSink::stop(std::string_view text) {
    if (undrawn_.empty()) undrawn_ = text.substr(0, 80);
    failed_ = true;
    return false;
}

// A drawing object kept with its paint as the gray it is drawn in gives it, the drill
// aid's cap on its holes, and the rows it reaches; one that reaches none is left out.
// False for one that no operator can draw.
bool RasterSink::keep(drawing::Shape shape) {
    // The drill aid's cap and the toner's spread, as every writer draws the shape.
    shape = thinnest(spreadshape(shape, plan_.aids), grid_);
    const drawing::Geometry g = drawing::geometry(shape);
    if (const auto* a = std::get_if<drawing::Arc>(&g); a && (!a->angles || !a->validcap())) return false;
    const Figure f = figure(g, cap_, true);
    if (f.count == 0) return true;
    const auto [top, bottom] = rowsof(grid_, f.box());
    if (top > bottom) return true;
    // A hole is drawn in the inverse of the gray, black on the negative.
    const double gray = shape.op != 'h' ? gray_ : plan_.aids.holes.black ? 0 : 1 - gray_;
    if (shapes_.add({shape, cap_, gray < 0.5, static_cast<std::int32_t>(top), static_cast<std::int32_t>(bottom)})) {
        return true;
    }
    failed_ = true;
    code_ = shapes_.errorcode();
    return false;
}

// One line of the drawing, CRs dropped: what the first page draws or sets, or the end of
// it; the pages after it draw the same board.
bool RasterSink::line(std::string_view text) {
    std::string dropped;
    if (text.find('\r') != std::string_view::npos) {
        dropped = text;
        std::erase(dropped, '\r');
        text = dropped;
    }
    if (paged_) return true;
    if (kind_ != Kind::eps && text == "showpage grestore") {
        paged_ = true;
        return true;
    }
    drawing::Shape shape;
    if (drawing::readshape(text, shape)) {
        if (!eagle_[static_cast<unsigned char>(shape.op)]) return stop(text);
        return keep(shape) || (!failed_ && stop(text));
    }
    const drawing::StateLine s = drawing::readstate(text);
    if (s.kind == drawing::StateLine::cap) cap_ = static_cast<int>(s.value);
    if (s.kind == drawing::StateLine::gray) gray_ = std::clamp(s.value, 0.0, 1.0);
    return s.kind == drawing::StateLine::other ? stop(text) : true;
}

bool RasterSink::take(const char* data, std::size_t len) {
    if (failed_) return false;
    const char* end = data + len;
    while (data < end) {
        const auto* nl = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        const std::size_t n = static_cast<std::size_t>((nl == nullptr ? end : nl) - data);
        // Of a line longer than any drawing object only its start is kept, to tell it.
        if (carry_.size() <= kMaxLine) carry_.append(data, std::min(n, kMaxLine + 1 - carry_.size()));
        if (nl == nullptr) return true;
        if (!line(carry_)) return false;
        carry_.clear();
        data = nl + 1;
    }
    return true;
}

bool RasterSink::takefile(os::Handle file, std::int64_t& size) {
    return takebypieces(*this, file, size, code_, failed_);
}

// A band drawn as a page of the plot is: the aids' black and ruler, then the shapes; false
// when the shapes' temporary file could not be read.
bool RasterSink::drawband(Band& band) const {
    const drawing::AidPlan& a = plan_.aids;
    if (a.black && a.area) band.paint(blackfigure(a));
    for (const drawing::Shape& stroke : a.ruler) band.paint(figure(drawing::geometry(stroke), 1, true));
    return shapes_.each(band.first(), band.first() + band.rows() - 1,
                        [&](const StoredShape& s) { band.paint(figure(drawing::geometry(s.shape), s.cap, s.black)); });
}

// The bands drawn, on the workers where there are any, and their rows written in order;
// twice as many bands in hand as workers, so that none waits for the next.
bool RasterSink::drawimage() {
    PngWriter png(writer_);
    png.begin(grid_.width, grid_.height, plan_.dpi);
    const std::size_t rowbytes = Band(grid_).rowbytes();
    const auto rows = static_cast<std::int64_t>(std::max<std::size_t>(1, kBandBytes / rowbytes));
    const std::size_t threads = workersfor(threaded_);
    Workers workers(threads);
    // Each band with whether its shapes were read, and the system's code where they were not.
    std::deque<std::future<std::tuple<Band, bool, int>>> drawn;
    std::int64_t next = 0;
    bool read = true;
    const auto write = [&] {
        const auto [band, ok, code] = drawn.front().get();
        drawn.pop_front();
        if (!ok && read && code_ == 0) code_ = code;
        read = read && ok;
        for (std::int64_t k = 0; k < band.rows(); ++k) png.row(band.row(k));
    };
    while (next < grid_.height && !writer_.failed() && read) {
        const std::int64_t first = next, count = std::min(rows, grid_.height - next);
        next += count;
        drawn.push_back(workers.start([this, first, count] {
            Band band(grid_);
            band.start(first, count);
            os::clearerror();
            const bool ok = drawband(band);
            return std::tuple{std::move(band), ok, ok ? 0 : os::lasterror()};
        }));
        if (drawn.size() > 2 * threads) write();
    }
    while (!drawn.empty()) write();
    return png.finish() && read;
}

bool RasterSink::finish() {
    if (failed_) return false;
    if (!carry_.empty() && !line(carry_)) return false;
    carry_.clear();
    const bool packed = drawimage();
    if (writer_.flush() && packed) return true;
    failed_ = true;
    if (code_ == 0) code_ = writer_.errorcode();
    return false;
}

}  // namespace varnok
