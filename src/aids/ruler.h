// The calibration ruler (--ruler): a 100 mm scale with millimetre ticks across above the
// board and one up beside its right edge, a 4 in scale with tenth-inch ticks above the
// first, each labelled, and above them a ladder of lines and gaps 0.10 to 0.30 mm wide, as
// lines of the plot's own line operator in its units, so that the print aids' scale
// scales it as it scales the board. Measured on a printout with a steel rule, the scales
// give the printer's error across and up; read with a loupe, the ladder its toner's spread.
#pragma once

#include <vector>

#include "drawing/page.h"
#include "drawing/shape.h"

namespace varnok {

// The ruler's lines ('l', in whole plot units) beside the board's box (in points of the
// drawing's coordinates), the ladder's drawn spread (plot units) in at each edge.
std::vector<drawing::Shape> rulerstrokes(const drawing::Box& board, double spread);

// The box the ruler takes, from the board's lower left corner, in points of the drawing's
// coordinates.
drawing::Box rulerbox(const drawing::Box& board);

// The box the ruler's lines span from end to end, in points of the drawing's coordinates:
// what must lie within the printable area for it to print whole. Their width is left out,
// as EAGLE's extents leave out that of the board's lines (the label 0 up the side starts
// at the board's corner).
drawing::Box rulerspan(const drawing::Box& board);

}  // namespace varnok
