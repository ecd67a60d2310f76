// Whether a body draws a hole: a hole line of a diameter above 0.
#include "sorting/bodylines.h"

#include "drawing/shape.h"

namespace varnok {

bool holdsholes(TextReader& in, const Layout& layout) {
    bool holes = false;
    drawing::Shape shape;
    eachbodyline(in, layout, [&](std::string_view line) {
        holes = drawing::readshape(line, shape) && shape.op == 'h' && shape.v[2] > 0;
        return !holes;
    });
    return holes;
}

}  // namespace varnok
