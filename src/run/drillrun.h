// The drill file of a run: the second plot's holes and the board's corner read before
// the sort, the drill file written ahead of the sorted output and committed after it,
// and its row on the screen.
#pragma once

#include <string>

#include "aids/extents.h"
#include "drill/drillfile.h"
#include "drill/drillplan.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

// One plot of the run, as the drill file reads it.
struct PlotRead {
    const char* name;
    TextReader& in;
    const Layout& layout;
};

struct DrillRun {
    const char* name = nullptr;  // the drill file; none without --drill-file
    drill::DrillPlan plan;
    drill::DrillFile file;
    bool holes = false;  // false: the plot drills none, and no drill file is written
};

// Reads the second plot's holes and, unless the print aids have (walked), what both plots
// draw; plans the drill file and writes it, flushed to the disk, ready to be committed. In
// the run's fast lanes the walks are done at once. False after the message of what failed.
bool startdrill(DrillRun& run, const char* name, PlotRead first, PlotRead second, const Drawn* walked, bool fast);
// The drill file's row: its holes and diameters, or that there are none.
void saydrill(const DrillRun& run);
// Puts the drill file in the old one's place; false after the message of a failure.
bool commitdrill(DrillRun& run);

// The row's text, at most 79 columns: "Drill file: 6 holes, 2 diameters: 2 x 2.667mm,
// 4 x 3.048mm"; where the diameters do not fit, their count and the smallest and largest.
std::string drillrow(const drill::DrillPlan& plan);

}  // namespace varnok
