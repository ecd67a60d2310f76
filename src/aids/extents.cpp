// Every whole line of a body read as a drawing object's reach or a page's first line.
#include "aids/extents.h"

#include <algorithm>

#include "drawing/reach.h"
#include "drawing/shape.h"
#include "sorting/bodylines.h"

namespace varnok {

namespace {

// The rows and columns of the pages as far as a page's R and C reach.
void page(const PageStart& at, Drawn& drawn) {
    if (at.row < (1 << 20)) drawn.rows = std::max(drawn.rows, static_cast<int>(at.row) + 1);
    if (at.column < (1 << 20)) drawn.columns = std::max(drawn.columns, static_cast<int>(at.column) + 1);
}

}  // namespace

bool readdrawn(TextReader& in, const Layout& layout, Drawn& drawn) {
    drawing::Extents extents;
    if (drawn.box) extents.add(*drawn.box);
    drawing::Shape shape;
    const bool read = eachbodyline(in, layout, [&](std::string_view line) {
        if (drawing::readshape(line, shape)) {
            drawn.narrowest.add(shape);
            if (auto b = drawing::reach(shape)) {
                extents.add(drawing::Box{b->x0 * drawing::kPointsPerUnit, b->y0 * drawing::kPointsPerUnit, b->x1 * drawing::kPointsPerUnit,
                                         b->y1 * drawing::kPointsPerUnit});
            }
        } else if (const auto at = readpagestart(line)) {
            page(*at, drawn);
        }
        return true;
    });
    drawn.box = extents.box();
    return read;
}

void adddrawn(Drawn& drawn, const Drawn& more, std::string_view ops) {
    drawn.narrowest.add(more.narrowest, ops);
    if (more.box) drawn.box = drawn.box ? drawing::united(*drawn.box, *more.box) : more.box;
    drawn.rows = std::max(drawn.rows, more.rows);
    drawn.columns = std::max(drawn.columns, more.columns);
}

}  // namespace varnok
