// The PNG's part of a run: the prolog held to EAGLE's forms, the plan of the image and its
// grid, the refusals of what cannot be made, and the sink that draws it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "aids/aidplan.h"
#include "aids/extents.h"
#include "checks/checks.h"
#include "os/file.h"
#include "raster/grid.h"
#include "run/commandline.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"
#include "sorting/sink.h"

namespace varnok {

struct PngRun {
    RasterPlan plan;
    Grid grid;
    std::string operators;  // the drawing operators the prolog defines as EAGLE does
    Kind kind = Kind::ps;
};

// The first plot (name, kind, frame, prolog) and what both plots draw made into the
// image's plan with the aids' plan: kExitOk, or the status after the message (and the
// usage or help) for a prolog that departs from EAGLE's, a board with nothing drawn, a
// canvas it does not fit on, an image too large.
int checkpng(const CommandLine& command, const char* first, Kind kind, const PlotFrame& frame,
             const EaglePrologCheck& prolog, const Drawn& drawn, const drawing::AidPlan& aids, PngRun& png);

// The sink that draws the PNG into out, its bands on threads of their own where threaded,
// the shapes past what memory should hold in a file that opentemp opens; png must outlive
// it.
std::unique_ptr<Sink> makepngsink(const PngRun& png, os::Handle out, bool threaded,
                                  std::function<os::Handle()> opentemp);

// The row that says the output: "Output as PNG, 1200 dpi, 2400 x 1800 pixels".
std::string pngrow(const PngRun& png);

}  // namespace varnok
