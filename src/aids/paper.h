// The paper asked for (--paper): its size on the output, the printable area it leaves the
// drawing, and where an EPS plot's board goes on it.
#pragma once

#include <optional>

#include "aids/aidplan.h"
#include "aids/extents.h"
#include "aids/options.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"

namespace varnok {

// The margin of an EPS plot put on a paper, all round: the paper less it is the printable
// area, the board's lower left corner at its lower left.
inline constexpr double kPaperMargin = 10 * 72 / 25.4;

// The paper in the plan, none without --paper; for an EPS plot none where it draws nothing.
std::optional<drawing::Paper> planpaper(const PrintAids& aids, const Drawn& drawn, Kind kind);

// The printable area on the paper, in the drawing's coordinates: a PS plot's own (own, of
// all its pages) within the paper, as its page set-up places the drawing there; an EPS
// plot's paper less its margins. own where no paper is asked for.
std::optional<drawing::Box> paperarea(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind,
                                      const std::optional<drawing::Box>& own);

// What the drawing must stay within on the paper, in the drawing's coordinates: a PS
// plot's paper (of all its pages), an EPS plot's printable area on it; none without --paper.
std::optional<drawing::Box> paperbounds(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind);

}  // namespace varnok
