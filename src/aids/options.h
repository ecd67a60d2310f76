// The print aids asked for (drill aid, mirror, negative, scale correction, ruler), as the
// command line gives them.
#pragma once

namespace varnok {

struct PrintAids {
    double drill = 0;  // the drill aid's hole size in points; 0 for none
    bool mirror = false;
    bool negative = false;
    bool scale = false;
    double scalex = 1, scaley = 1;
    bool ruler = false;  // the calibration ruler beside the board
    bool any() const { return drill > 0 || mirror || negative || scale || ruler; }
};

// The aids in turn, for telling which one a plot cannot take.
enum class Aid { drill, mirror, negative, scale };

}  // namespace varnok
