// The copies of the board on one sheet: columns across the paper and rows up it, the gap
// between them, where each goes, and how many fit the printable area.
#pragma once

#include <functional>
#include <optional>
#include <vector>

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

// The registration marks of both sides: crosses outside three of the board's corners
// (lower left, lower right, upper left), so that a sheet turned the wrong way shows them
// apart; lines in whole plot units. And the box the board takes with them.
std::vector<drawing::Shape> registrationmarks(const drawing::Box& board);
drawing::Box withmarks(const drawing::Box& board);

// Both sides of the board: the top (pair 0) moved in from where the plot puts it as far as
// its marks need to lie within the printable area (page), the bottom (pair 1) beside it
// across the paper, or above it where only that fits; one of them mirrored (m, the
// paper's X): the top with --mirror, else the bottom.
drawing::Sheet plansides(const PrintAids& aids, const drawing::Box& board, bool turned, drawing::Mirror m,
                         const std::optional<drawing::Box>& page, const GroupFits& fits);

}  // namespace varnok
