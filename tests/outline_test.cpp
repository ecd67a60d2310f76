// Outlines of the drawing objects: arcs within the curve tolerance at every size, wide
// butt-capped arcs as their ring sectors, the turned corners of bars and octagons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "drawing/outline.h"
#include "drawing/reach.h"

namespace varnok::drawing {
namespace {

// The largest distance from the circle of the path's curves, sampled along each, and
// whether the path ends at the arc's end point.
double arcerror(const std::vector<Segment>& path, Point c, double r) {
    double worst = 0;
    Point from = path.front().p[0];
    for (const Segment& s : path) {
        if (s.kind != Segment::curve) continue;
        for (int i = 0; i <= 64; ++i) {
            const double t = i / 64.0, u = 1 - t;
            const double x = u * u * u * from.x + 3 * u * u * t * s.p[0].x + 3 * u * t * t * s.p[1].x + t * t * t * s.p[2].x;
            const double y = u * u * u * from.y + 3 * u * u * t * s.p[0].y + 3 * u * t * t * s.p[1].y + t * t * t * s.p[2].y;
            worst = std::max(worst, std::fabs(std::hypot(x - c.x, y - c.y) - r));
        }
        from = s.p[2];
    }
    return worst;
}

TEST(Outline, ArcsLieWithinTheToleranceAtEverySize) {
    const double radii[] = {10, 5000, 200000, 3e6, 1e8};
    const double sweeps[][2] = {{0, 360}, {90, 0}, {-45, 30}, {10, 370}, {200, 199}};
    for (const double r : radii) {
        for (const auto& s : sweeps) {
            std::vector<Segment> path;
            appendarc(path, {1000, -2000}, r, s[0], s[1], true);
            EXPECT_LE(arcerror(path, {1000, -2000}, r), kCurveTolerance) << r << " " << s[0] << " " << s[1];
            double end = s[1];
            while (end < s[0]) end += 360;
            const Point last = path.back().p[2];
            const double a = end * std::numbers::pi / 180;
            EXPECT_NEAR(last.x, 1000 + r * std::cos(a), 1e-6 * r) << r;
            EXPECT_NEAR(last.y, -2000 + r * std::sin(a), 1e-6 * r) << r;
        }
    }
}

// Angles of any size: at most one turn drawn, in a bounded path, the box of the same arc
// brought below a turn; an angle no double holds (infinite) is a line no operator can draw.
TEST(Outline, ArcAnglesOfAnySizeDrawAtMostOneTurn) {
    const std::string huge(400, '9');
    const struct {
        std::string angles;
        std::string same;  // the same arc below a turn; "" for none
    } cases[] = {
        {"1000000000000000 0", "280 360"},  // 1e15 is 280 past a whole turn
        {"-99999999999999999999 0", "0 360"},  // many turns: a full one
        {"0 360000000", "0 360"},
        {"0 100000000000", "0 360"},
        {"720.5 0", "0.5 360"},
        {huge + " 0", ""},
        {"0 -" + huge, ""},
    };
    for (const auto& c : cases) {
        Shape s, same;
        const std::string line = "0 0 10000 100 " + c.angles + " 1 a";
        ASSERT_TRUE(readshape(line, s)) << line;
        Outline o;
        const Drawn drawn = outline(s, o);
        if (c.same.empty()) {
            EXPECT_EQ(drawn, Drawn::bad) << line;
            EXPECT_FALSE(reach(s)) << line;
            continue;
        }
        ASSERT_EQ(drawn, Drawn::yes) << line;
        EXPECT_LE(o.path.size(), 64u) << line;
        ASSERT_TRUE(readshape("0 0 10000 100 " + c.same + " 1 a", same));
        const auto got = reach(s), want = reach(same);
        ASSERT_TRUE(got && want) << line;
        EXPECT_NEAR(got->x0, want->x0, 1e-6) << line;
        EXPECT_NEAR(got->y0, want->y0, 1e-6) << line;
        EXPECT_NEAR(got->x1, want->x1, 1e-6) << line;
        EXPECT_NEAR(got->y1, want->y1, 1e-6) << line;
    }
}

struct Corners {
    const char* line;
    std::vector<Point> want;  // the path's points in order
};

TEST(Outline, BarsAndOctagonsTurnedAsTheirOperatorsTurnThem) {
    const Corners cases[] = {
        // A bar turned a quarter about its centre (5, 10): its 10 by 20 becomes 20 by 10.
        {"0 0 10 20 90 b", {{-5, 15}, {-5, 5}, {15, 5}, {15, 15}}},
        // An octagon higher than wide turns by 90 more, its sides swapped.
        {"0 0 10 20 0 o",
         {{-2.0710678119, -10}, {-5, -7.0710678119}, {-5, 7.0710678119}, {-2.0710678119, 10},
          {2.0710678119, 10}, {5, 7.0710678119}, {5, -7.0710678119}, {2.0710678119, -10}}},
    };
    for (const Corners& c : cases) {
        Shape shape;
        ASSERT_TRUE(readshape(c.line, shape)) << c.line;
        Outline o;
        ASSERT_EQ(outline(shape, o), Drawn::yes);
        ASSERT_EQ(o.path.size(), c.want.size() + 1) << c.line;  // and the close
        for (std::size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_NEAR(o.path[k].p[0].x, c.want[k].x, 1e-6) << c.line << " corner " << k;
            EXPECT_NEAR(o.path[k].p[0].y, c.want[k].y, 1e-6) << c.line << " corner " << k;
        }
    }
}

TEST(Outline, ArcsCapsAndHolesOfNoSize) {
    Shape s;
    Outline o;
    ASSERT_TRUE(readshape("0 0 100 300 0 90 1 a", s));
    ASSERT_EQ(outline(s, o), Drawn::yes);
    EXPECT_EQ(o.width, 250);  // narrowed: radius (100 + 150) / 2, the width twice that
    EXPECT_EQ(o.cap, 1);
    ASSERT_TRUE(readshape("0 0 100 10 0 90 3 a", s));
    EXPECT_EQ(outline(s, o), Drawn::bad);
    ASSERT_TRUE(readshape("0 0 100 10 90 90 0 a", s));
    EXPECT_EQ(outline(s, o), Drawn::nothing);
    ASSERT_TRUE(readshape("5 5 0 h", s));
    EXPECT_EQ(outline(s, o), Drawn::nothing);
}

// A butt-capped arc at least as wide as its radius is filled as the ring sector its stroke
// covers: a move to the outer arc's start, the outer arc, a line across to the inner arc's
// end, the inner arc back to its start, closed. Every point is held to its circle.
TEST(Outline, WideButtArcsAreTheirRingSectors) {
    struct Sector {
        const char* line;
        Point c;
        double outer, inner, start, end;
    };
    const Sector cases[] = {
        {"0 0 20000 30000 0 90 0 a", {0, 0}, 35000, 5000, 0, 90},
        {"5000 -3000 20000 20000 300 30 0 a", {5000, -3000}, 30000, 10000, 300, 390},  // as wide as its radius
        {"0 0 10000 30000 45 180 0 a", {0, 0}, 25000, 0, 45, 180},  // narrowed: to the centre
    };
    const auto at = [](const Sector& s, double r, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return Point{s.c.x + r * std::cos(a), s.c.y + r * std::sin(a)};
    };
    const auto expectat = [](Point got, Point want, const char* what, const char* line) {
        EXPECT_NEAR(got.x, want.x, 1e-6 * 35000) << line << ": " << what;
        EXPECT_NEAR(got.y, want.y, 1e-6 * 35000) << line << ": " << what;
    };
    for (const Sector& c : cases) {
        Shape shape;
        ASSERT_TRUE(readshape(c.line, shape)) << c.line;
        Outline o;
        ASSERT_EQ(outline(shape, o), Drawn::yes) << c.line;
        EXPECT_EQ(o.paint, Paint::fill) << c.line;
        const auto& p = o.path;
        ASSERT_GE(p.size(), 5u) << c.line;
        ASSERT_EQ(p.front().kind, Segment::move) << c.line;
        ASSERT_EQ(p.back().kind, Segment::close) << c.line;
        std::size_t across = 1;
        while (across < p.size() && p[across].kind == Segment::curve) ++across;
        ASSERT_LT(across, p.size() - 2) << c.line << ": no line across the end";
        ASSERT_EQ(p[across].kind, Segment::line) << c.line;
        const std::vector<Segment> outer(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(across));
        std::vector<Segment> inner = {{Segment::move, {p[across].p[0]}}};
        inner.insert(inner.end(), p.begin() + static_cast<std::ptrdiff_t>(across) + 1, p.end() - 1);
        expectat(p.front().p[0], at(c, c.outer, c.start), "the outer arc's start", c.line);
        expectat(outer.back().p[2], at(c, c.outer, c.end), "the outer arc's end", c.line);
        EXPECT_LE(arcerror(outer, c.c, c.outer), kCurveTolerance) << c.line << ": the outer arc";
        expectat(p[across].p[0], at(c, c.inner, c.end), "the inner arc's end", c.line);
        const Segment& last = inner.back();
        expectat(last.kind == Segment::curve ? last.p[2] : last.p[0], at(c, c.inner, c.start), "the inner arc's start",
                 c.line);
        EXPECT_LE(arcerror(inner, c.c, c.inner), kCurveTolerance) << c.line << ": the inner arc";
    }
}

}  // namespace
}  // namespace varnok::drawing
