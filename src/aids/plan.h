// The print aids' plan, computed once from the first plot's frame, what both bodies draw
// and the aids asked for: what a plot lacks for an aid, and everything each format's
// writer draws of the aids (drawing/aidplan.h).
#pragma once

#include "aids/extents.h"
#include "aids/options.h"
#include "aids/aidplan.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"

namespace varnok {

// What a plot lacks that an aid needs: the hole operator (drill aid, negative) or a
// drawing area, anything drawn (mirror, negative, scale).
enum class Lack { none, hole, area };
Lack lackfor(Aid aid, const PlotFrame& frame, const Drawn& drawn);

// Whether an aid needs what the bodies draw (the mirror, the negative, the scale and the
// ruler are placed on the board itself).
bool needsdrawn(const PrintAids& aids);
// Whether the run walks both bodies before writing: for the aids placed on the board, and
// for the narrowest shapes the spread is held to.
bool walksbodies(const PrintAids& aids);

// The plan of the aids on a plot of this kind. The scale holds the board's lower left
// corner on the paper, X across the paper and Y up it, whether or not the drawing is
// turned on the page; the mirror turns the paper's X about the board's centre; the
// negative's black is 1 mm wider than the board on each side once scaled. An EPS plot's
// boxes grow to hold the scaled drawing, the black and the ruler. On a PS plot whose
// prolog defines its pages' printable area, the scaled board fits where it reaches no
// farther past the area than it did unscaled, the ruler (mirrored and scaled too) where
// it lies wholly within it.
drawing::AidPlan planaids(const PrintAids& aids, const PlotFrame& frame, const Drawn& drawn, Kind kind);

}  // namespace varnok
