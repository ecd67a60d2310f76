// The calibration ruler (--ruler): a 100 mm scale with millimetre ticks across above the
// board and one up beside its right edge, and a 4 in scale with tenth-inch ticks above the
// first, each labelled, drawn with the plot's own line operator in its units, so that the
// print aids' scale scales it as it scales the board. Measured on a printout with a steel
// rule, it gives the printer's error across and up.
#pragma once

#include <string>

#include "drawing/page.h"
#include "sorting/plotformat.h"
#include "sorting/printaids.h"

namespace varnok {

// The ruler's lines beside the board's box (in points of the drawing's coordinates),
// black; under the negative the gray goes back to white after them.
std::string rulerlines(const drawing::Box& board, bool negative);

// The box the ruler takes, in points of the drawing's coordinates.
drawing::Box rulerbox(const drawing::Box& board);

// Whether the ruler, scaled as the aids scale the board, lies within the printable area
// of the PS plot's pages; always for an EPS plot, whose %%BoundingBox grows to hold it.
bool rulerfits(const PrintAids& aids, const PlotFrame& frame, Kind kind);

}  // namespace varnok
