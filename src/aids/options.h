// The print aids asked for (drill aid, mirror, negative, scale correction, ruler, toner
// spread) and the sheet's copies, as the command line gives them.
#pragma once

namespace varnok {

struct PrintAids {
    double drill = 0;  // the drill aid's hole size in points; 0 for none
    bool mirror = false;
    bool negative = false;
    bool scale = false;
    double scalex = 1, scaley = 1;
    bool ruler = false;  // the calibration ruler beside the board
    // The copies on the sheet: how many, or columns by rows (0 by 0 where the plan
    // arranges them), and the gap between them in points.
    int copies = 1;
    int columns = 0, rows = 0;
    double gap = 5 * 72 / 25.4;
    bool sheet() const { return copies > 1; }
    // The paper's size in points (--paper); 0 by 0 for the plot's own page.
    double paperwidth = 0, paperheight = 0;
    bool paper() const { return paperwidth > 0; }
    bool bothsides = false;  // the plots of the top and the bottom side, on one sheet
    double spread = 0;   // what the toner adds at each edge, in points, either sign; 0 for none
    bool any() const {
        return drill > 0 || mirror || negative || scale || ruler || spread != 0 || sheet() || paper() || bothsides;
    }
};

// The aids in turn, for telling which one a plot cannot take.
enum class Aid { drill, mirror, negative, scale, spread };
inline constexpr int kAids = 5;

}  // namespace varnok
