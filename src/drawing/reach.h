// Where a drawing object reaches on the plot, with its width, as the prolog's operators
// draw it: the box that holds every mark it makes, in the plot's units.
#pragma once

#include <optional>

#include "drawing/geometry.h"
#include "drawing/page.h"
#include "drawing/shape.h"

namespace varnok::drawing {

// Taken from the shape's geometry. None for a shape that draws nothing (a hole of no
// diameter), or that no operator can draw (an arc whose angle is not finite).
std::optional<Box> reach(const Shape& shape);
std::optional<Box> reach(const Geometry& geometry);

// Grows a box over everything the shapes given to it reach.
class Extents {
public:
    void add(const Shape& shape);
    void add(const Box& box);
    const std::optional<Box>& box() const { return box_; }

private:
    std::optional<Box> box_;
};

}  // namespace varnok::drawing
