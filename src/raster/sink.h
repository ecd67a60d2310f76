// The sorted plot as a PNG: the sort's lines taken as they come, the first page's drawing
// objects kept (every page of a plot draws the whole board, clipped to its tile), and at
// the end the image drawn in bands of rows, each band from the shapes that reach it in
// order, the aids first, several bands at once on threads of their own where the run has
// them, and written a row at a time in order.
#pragma once

#include <array>
#include <utility>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "os/file.h"
#include "raster/grid.h"
#include "raster/shapestore.h"
#include "sorting/plotformat.h"
#include "sorting/sink.h"
#include "sorting/textfile.h"

namespace varnok {

class Band;

class RasterSink final : public Sink {
public:
    // plan and grid must outlive the sink; operators: the letters of the drawing operators
    // the prolog defines as EAGLE does; threaded: bands drawn on threads of their own;
    // opentemp: a temporary file for the shapes past the memory they may take.
    RasterSink(const RasterPlan& plan, const Grid& grid, std::string_view operators, Kind kind, os::Handle out,
               bool threaded, std::function<os::Handle()> opentemp);
    bool takesprolog() const override { return false; }
    bool take(const char* data, std::size_t len) override;
    bool takefile(os::Handle file, std::int64_t& size) override;
    bool finish() override;
    int errorcode() const override { return code_; }
    std::string_view undrawn() const override { return undrawn_; }
    std::string_view format() const override { return "PNG"; }

    // The bytes of a band: it stays in a core's own cache while its shapes are painted
    // (on the board-shaped pair of 1,000,000 lines at 1200 dpi, 128 KiB took 0.93 of the
    // time of 64 KiB and 0.54 of 512 KiB).
    static constexpr std::size_t kBandBytes = 1 << 17;

private:
    bool line(std::string_view text);
    bool keep(drawing::Shape shape);
    bool stop(std::string_view text);
    bool drawband(Band& band) const;
    bool drawimage();

    const RasterPlan& plan_;
    const Grid& grid_;
    Kind kind_;
    bool threaded_;
    TextWriter writer_;
    ShapeStore shapes_;
    std::array<bool, 256> eagle_{};
    double gray_ = 0;
    int cap_ = 1;            // as the prolog and each page's set-up leave it
    bool paged_ = false;     // the first page is over: the rest draw the same board
    std::string carry_;      // the start of a line cut between two takes
    bool failed_ = false;
    int code_ = 0;
    std::string undrawn_;
};

}  // namespace varnok
