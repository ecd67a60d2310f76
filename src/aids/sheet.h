// The copies of the board on one sheet: columns across the paper and rows up it, the gap
// between them, where each goes, and how many fit the printable area.
#pragma once

#include <functional>

#include "aids/aidplan.h"
#include "aids/options.h"

namespace varnok {

// Whether the box that copies take, in the drawing's coordinates, fits the printable area.
using GroupFits = std::function<bool(const drawing::Box&)>;

// The most copies of one line, across or up the paper, and of a sheet.
inline constexpr int kMostCopies = 100;

// The box that columns by rows copies of the board take, the first where the board is. On
// a drawing turned on the page, whose x runs down the paper, the rows go towards its
// lesser x.
drawing::Box groupbox(const drawing::Box& board, int columns, int rows, double gap, bool turned);

// The sheet of the copies asked for: columns by rows as given, or else, for a count, the
// arrangement that fits nearest a square (the columns tried from the square's outwards);
// the last row holds what is left. Where none fits, how many would across and up.
drawing::Sheet plansheet(const PrintAids& aids, const drawing::Box& board, bool turned, const GroupFits& fits);

}  // namespace varnok
