// Where each drawing object reaches with its width: a case per form that changes the box
// (caps, the arc's sweep and narrowing, turned bars and octagons, holes of no size), and
// the reach holding the outline drawn from the same geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "drawing/outline.h"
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

// The reach holds every point of the object's outline; with round caps, the width about
// each point; a polygon's reach is the box of its corners, to the bit.
TEST(Reach, HoldsTheOutlineDrawnFromTheSameGeometry) {
    const char* const lines[] = {
        "100 -200 5000 9000 30 b", "0 0 40000 10000 22.5 o", "7 7 10000 40000 -60 o", "0 0 3000 s",
        "0 0 10000 2000 c", "5 5 1000 p", "5 5 1000 h", "0 0 1000 0 300 l",
        // Arcs: round, butt and square caps, narrowed, through quarter turns, a radius below 0.
        "0 0 10000 500 10 350 1 a", "0 0 10000 500 10 350 0 a", "0 0 10000 500 80 100 2 a",
        "0 0 10000 30000 45 180 0 a", "0 0 10000 30000 45 180 1 a", "0 0 10000 9000 270 90 0 a",
        "0 0 -10000 500 0 90 1 a",
    };
    for (const char* line : lines) {
        Shape s;
        ASSERT_TRUE(readshape(line, s)) << line;
        const auto box = reach(s);
        Outline o;
        ASSERT_EQ(outline(s, o), Drawn::yes) << line;
        ASSERT_TRUE(box) << line;
        const double grow = o.paint == Paint::stroke && o.cap != 0 && o.cap != 2 ? std::fabs(o.width) / 2 : 0;
        Box corners{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const Segment& g : o.path) {
            if (g.kind == Segment::close) continue;
            const Point p = g.p[g.kind == Segment::curve ? 2 : 0];
            corners = united(corners, Box{p.x, p.y, p.x, p.y});
            EXPECT_GE(p.x - grow, box->x0 - 1e-6) << line;
            EXPECT_GE(p.y - grow, box->y0 - 1e-6) << line;
            EXPECT_LE(p.x + grow, box->x1 + 1e-6) << line;
            EXPECT_LE(p.y + grow, box->y1 + 1e-6) << line;
        }
        if (s.op == 'b' || s.op == 'o' || s.op == 's') {
            EXPECT_EQ(corners.x0, box->x0) << line;
            EXPECT_EQ(corners.y0, box->y0) << line;
            EXPECT_EQ(corners.x1, box->x1) << line;
            EXPECT_EQ(corners.y1, box->y1) << line;
        }
    }
}

}  // namespace
}  // namespace varnok::drawing
