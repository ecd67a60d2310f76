// Where each drawing object reaches with its width: a case per form that changes the box
// (caps, the arc's sweep and narrowing, turned bars and octagons, holes of no size).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "drawing/reach.h"

namespace varnok::drawing {
namespace {

struct Case {
    const char* line;
    std::optional<Box> box;
};

TEST(Reach, EveryObjectWithItsWidth) {
    const double r2 = std::sqrt(0.5);
    const Case cases[] = {
        {"0 0 100 0 10 l", Box{-5, -5, 105, 5}},                 // round caps
        {"10 20 30 40 c", Box{-40, -30, 60, 70}},                // radius plus half the width
        {"0 0 100 50 0 b", Box{0, 0, 100, 50}},
        {"0 0 100 50 90.0 b", Box{25, -25, 75, 75}},             // turned about its centre
        {"0 0 100 100 45 b", Box{50 - 100 * r2, 50 - 100 * r2, 50 + 100 * r2, 50 + 100 * r2}},
        {"0 0 100 40 0 o", Box{-50, -20, 50, 20}},
        {"0 0 40 100 0 o", Box{-20, -50, 20, 50}},               // dx < dy: the same octagon upright
        {"0 0 100 40 90 o", Box{-20, -50, 20, 50}},
        {"0 0 100 100 22.5 o", Box{}},                          // checked below
        {"5 5 10 s", Box{0, 0, 10, 10}},
        {"5 5 10 p", Box{0, 0, 10, 10}},
        {"5 5 10 h", Box{0, 0, 10, 10}},
        {"5 5 0 h", std::nullopt},                               // a hole of no size draws nothing
        // Arcs: x y radius width start end cap.
        {"0 0 100 10 0 90 0", Box{0, 0, 105, 105}},              // a quarter, butt caps
        {"0 0 100 10 0 90 1", Box{-5, -5, 105, 105}},            // round caps
        {"0 0 100 10 80 100 0", Box{-105 * std::cos(80 * std::numbers::pi / 180), 95 * std::sin(80 * std::numbers::pi / 180),
                                    105 * std::cos(80 * std::numbers::pi / 180), 105}},  // over the top
        {"0 0 100 10 270 90 0", Box{0, -105, 105, 105}},         // end before start: through 0
        {"0 0 10 100 0 180 0", Box{-60, 0, 60, 60}},             // narrowed: radius 30, width 60
    };
    for (const Case& c : cases) {
        std::string line(c.line);
        if (line.find_first_of("lcbosph") == std::string::npos) line += " a";
        Shape s;
        ASSERT_TRUE(readshape(line, s)) << line;
        const auto got = reach(s);
        if (s.op == 'o' && s.v[4] == 22.5) {
            // A regular octagon turned by 22.5°: a vertex on each axis, at the corner's distance.
            const double corner = std::hypot(50, 50 * (1 - 2 * (1 - r2)));
            ASSERT_TRUE(got);
            EXPECT_NEAR(got->x1, corner, 1e-9);
            EXPECT_NEAR(got->y0, -corner, 1e-9);
            continue;
        }
        ASSERT_EQ(got.has_value(), c.box.has_value()) << line;
        if (!got) continue;
        EXPECT_NEAR(got->x0, c.box->x0, 1e-9) << line;
        EXPECT_NEAR(got->y0, c.box->y0, 1e-9) << line;
        EXPECT_NEAR(got->x1, c.box->x1, 1e-9) << line;
        EXPECT_NEAR(got->y1, c.box->y1, 1e-9) << line;
    }
}

TEST(Reach, ExtentsGrowOverEveryShape) {
    Extents e;
    EXPECT_FALSE(e.box());
    Shape s;
    for (const char* line : {"5 5 0 h", "0 0 10 s", "100 -50 20 p"}) {
        ASSERT_TRUE(readshape(line, s));
        e.add(s);
    }
    ASSERT_TRUE(e.box());
    EXPECT_DOUBLE_EQ(e.box()->x0, -5);
    EXPECT_DOUBLE_EQ(e.box()->y0, -60);
    EXPECT_DOUBLE_EQ(e.box()->x1, 110);
    EXPECT_DOUBLE_EQ(e.box()->y1, 5);
}

}  // namespace
}  // namespace varnok::drawing
