// The first page's drawing objects kept for the bands, in the plot's order and compactly:
// each its operator, its paint and the line cap it takes, and its arguments, each in four
// bytes where a float holds it exactly (EAGLE's whole units do), else in eight.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/shape.h"

namespace varnok {

struct StoredShape {
    drawing::Shape shape;
    int cap = 1;
    bool black = true;
};

class ShapeStore {
public:
    void add(const StoredShape& s);
    std::int64_t count() const { return count_; }
    // Calls draw for every shape kept, in order.
    template <typename Draw>
    void each(Draw&& draw) const {
        StoredShape s;
        for (std::size_t at = 0; at < bytes_.size();) {
            at = read(at, s);
            draw(s);
        }
    }

private:
    std::size_t read(std::size_t at, StoredShape& s) const;

    std::string bytes_;
    std::int64_t count_ = 0;
};

}  // namespace varnok
