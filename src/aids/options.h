// The print aids asked for (drill aid, mirror, negative, scale correction, ruler, toner
// spread), as the command line gives them.
#pragma once

namespace varnok {

struct PrintAids {
    double drill = 0;  // the drill aid's hole size in points; 0 for none
    bool mirror = false;
    bool negative = false;
    bool scale = false;
    double scalex = 1, scaley = 1;
    bool ruler = false;  // the calibration ruler beside the board
    double spread = 0;   // what the toner adds at each edge, in points, either sign; 0 for none
    bool any() const { return drill > 0 || mirror || negative || scale || ruler || spread != 0; }
};

// The aids in turn, for telling which one a plot cannot take.
enum class Aid { drill, mirror, negative, scale, spread };
inline constexpr int kAids = 5;

}  // namespace varnok
