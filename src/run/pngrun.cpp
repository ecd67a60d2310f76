// The PNG's checks, plan and sink for the run.
#include "run/pngrun.h"

#include "console/messages.h"
#include "raster/sink.h"
#include "run/exitstatus.h"
#include "run/greeting.h"

namespace varnok {

namespace {

// "W x H pixels at N dpi", for the reason row of an image that cannot be made.
std::string needs(const GridFault& fault, double dpi) {
    return "The board takes " + std::to_string(fault.width) + " x " + std::to_string(fault.height) +
           " pixels at " + dpitext(dpi) + " dpi.";
}

}  // namespace

// The checks run from the prolog to the box to the grid, and the first that fails decides the
// message and status. png.grid is set only on the way to kExitOk, so makepngsink and pngrow need
// that status first.
int checkpng(const CommandLine& command, const char* first, Kind kind, const PlotFrame& frame,
             const EaglePrologCheck& prolog, const Drawn& drawn, const drawing::AidPlan& aids, PngRun& png) {
    const EagleForms forms = prolog.verdict(kind, frame);
    if (!forms.departs.empty()) {
        sayfailure(kNotEagleFormPng, first, forms.departs);
        showhelp();
        return kExitUsage;
    }
    if (!drawn.box) {
        sayfailure(kNoDrawingArea, "--png", first);
        usagehint();
        return kExitUsage;
    }
    const PngOptions& o = command.png;
    // The box can be read here because a plot without one has returned above. The page's rotation
    // counts for a PS plot alone.
    png.plan = {aids, *drawn.box, kind == Kind::ps && frame.page.rotate, o.dpi, o.width, o.height};
    png.operators = forms.operators;
    png.kind = kind;
    GridFault fault;
    const auto grid = makegrid(png.plan, fault);
    // Asked before the missing grid, so that a canvas too small is reported with --canvas as it
    // was typed; a grid missing for another reason is reported as an image too large.
    if (fault.kind == GridFault::canvas) {
        sayfailure(kCanvasTooSmall, o.canvasgiven, first, needs(fault, o.dpi));
        usagehint();
        return kExitUsage;
    }
    if (!grid) {
        sayfailure(kImageTooLarge, first, dpitext(o.dpi), needs(fault, o.dpi));
        usagehint();
        return kExitUsage;
    }
    png.grid = *grid;
    return kExitOk;
}

std::unique_ptr<Sink> makepngsink(const PngRun& png, os::Handle out, bool threaded,
                                  std::function<os::Handle()> opentemp) {
    return std::make_unique<RasterSink>(png.plan, png.grid, png.operators, png.kind, out, threaded,
                                        std::move(opentemp));
}

// The size comes from the grid that makegrid settled, not from the --canvas values, which may be
// unset.
std::string pngrow(const PngRun& png) {
    return "Output as PNG, " + dpitext(png.plan.dpi) + " dpi, " + std::to_string(png.grid.width) + " x " +
           std::to_string(png.grid.height) + " pixels";
}

}  // namespace varnok
