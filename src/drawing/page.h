// Boxes in a plane, and a plot's page set-up as its prolog defines it: the printable area
// of each page, whether the drawing is turned on it, and where the drawing's extents lie.
#pragma once

#include <optional>

namespace varnok::drawing {

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// The box that holds both.
inline Box united(const Box& a, const Box& b) {
    return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1,
            a.y1 > b.y1 ? a.y1 : b.y1};
}

// In points. Each page shows a part of the drawing PageWidth by PageHeight from the
// margins' corner (PageHeight by PageWidth of the drawing when it is turned), the part of
// page (row, column) starting column widths right and row heights up from the extents'
// lower left corner. On a turned page the drawing's x runs down the paper and its y
// across: "0 PageHeight translate -90 rotate".
struct PageSetup {
    std::optional<double> leftmargin, botmargin, pagewidth, pageheight;
    bool rotate = false;              // /RotateDrawing true (or "a b ne" with a != b)
    std::optional<Box> extents;       // MinDrawX MinDrawY MaxDrawX MaxDrawY
    bool printable() const { return leftmargin && botmargin && pagewidth && pageheight; }
};

}  // namespace varnok::drawing
