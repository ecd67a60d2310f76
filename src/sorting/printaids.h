// The print aids (drill aid, mirror, negative, scale correction): what each needs of the
// first plot's frame, and the PostScript lines that put the aids into the sorted plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/page.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"
#include "sorting/textfile.h"

namespace varnok {

struct PrintAids {
    double drill = 0;  // the drill aid's hole size in points; 0 for none
    bool mirror = false;
    bool negative = false;
    bool scale = false;
    double scalex = 1, scaley = 1;
    bool ruler = false;  // the calibration ruler beside the board (ruler.h)
    bool any() const { return drill > 0 || mirror || negative || scale || ruler; }
};

// What a plot lacks that an aid needs: the hole operator (drill aid, negative) or a
// drawing area, anything drawn (mirror, negative, scale).
enum class Lack { none, hole, area };

// The aids in turn, for telling which one a plot cannot take.
enum class Aid { drill, mirror, negative, scale };
Lack lackfor(Aid aid, const PlotFrame& frame);

// Whether an aid needs what the bodies draw (the mirror, the negative and the scale are
// placed on the board itself).
bool needsdrawn(const PrintAids& aids);

// For a PS plot whose prolog defines its pages' printable area: false when the scale
// takes any of the drawing past the area of the pages it is laid out on (farther than it
// reached unscaled). Scaled about the drawing's lower left corner, X across the paper and
// Y up it, whether or not the drawing is turned on the page.
bool scalefits(const PrintAids& aids, const PlotFrame& frame, Kind kind);

// The lines written once behind the prolog, before the first page's drawing: the hole
// operator redefined for the drill aid or the negative, and the first page's setup.
std::string aidsetup(const PrintAids& aids, const PlotFrame& frame, Kind kind);

// The lines written at the start of every further page: the drawing area in the page's
// own coordinates, the scale, the mirror and the negative's black area.
std::string aidpage(const PrintAids& aids, const PlotFrame& frame, Kind kind);

// For an EPS plot whose drawing the scale or the negative's black grows or moves: the
// %%BoundingBox line that holds all of it, and the %%HiResBoundingBox line to the same
// box where the plot has one; else empty.
std::string boundingboxline(const PrintAids& aids, const PlotFrame& frame, Kind kind);
std::string hiresboxline(const PrintAids& aids, const PlotFrame& frame, Kind kind);

// Writes lines ("\n" after each) to the output, adding one to znr per line.
void writelines(TextWriter& out, std::string_view lines, std::int64_t& znr);

}  // namespace varnok
