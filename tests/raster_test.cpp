// The PNG's raster: each object's pixels against a plain test of its exact geometry, pixel
// by pixel; and the shapes kept past their memory budget in the temporary file, read back
// whole and in order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/geometry.h"
#include "os/file.h"
#include "raster/band.h"
#include "raster/figure.h"
#include "raster/grid.h"
#include "raster/shapestore.h"
#include "support.h"

namespace varnok {
namespace {

using drawing::Point;

// A grid of one plot unit a pixel from (0, 0) up, rows from the top at y = 40.
Grid unitgrid() {
    Grid g;
    g.width = 40;
    g.height = 40;
    g.topixel = {1, 0, 0, -1, 0, 40};
    g.tounits = g.topixel.inverse();
    return g;
}

double distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    const double t = len == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Whether an angle (degrees) lies on the arc from start counterclockwise to end.
bool onsweep(double angle, double start, double end) {
    double a = angle;
    while (a < start) a += 360;
    while (a >= start + 360) a -= 360;
    return a <= end;
}

struct Case {
    const char* what;
    drawing::Shape shape;
    int cap;
    std::function<bool(Point)> inside;  // the geometry as its operator defines it
};

std::vector<Case> cases() {
    const auto line = [](Point a, Point b, double w) { return [=](Point p) { return distance(p, a, b) <= w / 2; }; };
    // An arc of radius r and width w about (20, 20) from s to e degrees: the ring within the
    // sweep, with round caps the discs at its ends.
    const auto arc = [](double r, double w, double s, double e, bool round) {
        return [=](Point p) {
            const double d = std::hypot(p.x - 20, p.y - 20);
            const double angle = std::atan2(p.y - 20, p.x - 20) * 180 / std::numbers::pi;
            if (std::fabs(d - r) <= w / 2 && onsweep(angle, s, e)) return true;
            if (!round) return false;
            for (const double t : {s, e}) {
                const double rad = t * std::numbers::pi / 180;
                const Point end{20 + r * std::cos(rad), 20 + r * std::sin(rad)};
                if (std::hypot(p.x - end.x, p.y - end.y) <= w / 2) return true;
            }
            return false;
        };
    };
    return {
        {"a line, round caps", {'l', {3.3, 5.1, 33.7, 29.2, 6.4}}, 1, line({3.3, 5.1}, {33.7, 29.2}, 6.4)},
        {"a line of no length", {'l', {20.2, 19.7, 20.2, 19.7, 9}}, 1, line({20.2, 19.7}, {20.2, 19.7}, 9)},
        {"a butt line", {'l', {5, 20.5, 30, 20.5, 7}}, 0,
         [](Point p) { return p.x >= 5 && p.x <= 30 && std::fabs(p.y - 20.5) <= 3.5; }},
        {"a square-capped line", {'l', {5, 20.5, 30, 20.5, 7}}, 2,
         [](Point p) { return p.x >= 1.5 && p.x <= 33.5 && std::fabs(p.y - 20.5) <= 3.5; }},
        {"a circle", {'c', {20.3, 19.6, 11.2, 3.9}}, 1,
         [](Point p) { return std::fabs(std::hypot(p.x - 20.3, p.y - 19.6) - 11.2) <= 1.95; }},
        {"a pad", {'p', {17.5, 22.5, 23}}, 1, [](Point p) { return std::hypot(p.x - 17.5, p.y - 22.5) <= 11.5; }},
        {"a butt arc, a quarter", {'a', {20, 20, 12, 5, 30, 120, 0}}, 1, arc(12, 5, 30, 120, false)},
        {"a round arc past half a turn", {'a', {20, 20, 13, 4, -45, 200, 1}}, 1, arc(13, 4, -45, 200, true)},
        {"a full round arc", {'a', {20, 20, 10, 6, 0, 360, 1}}, 1, arc(10, 6, 0, 360, true)},
        {"a turned bar", {'b', {10, 14, 30, 24, 30}}, 1,
         [](Point p) {
             const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
             const double x = (p.x - 20) * c + (p.y - 19) * s, y = -(p.x - 20) * s + (p.y - 19) * c;
             return std::fabs(x) <= 10 && std::fabs(y) <= 5;
         }},
    };
}

TEST(Raster, EachObjectPaintsThePixelsWhoseCentreItCovers) {
    const Grid grid = unitgrid();
    for (const Case& c : cases()) {
        Band band(grid);
        band.start(0, grid.height);
        band.paint(figure(drawing::geometry(c.shape), c.cap, true));
        int wrong = 0;
        for (int row = 0; row < grid.height; ++row) {
            for (int col = 0; col < grid.width; ++col) {
                const bool black = (band.row(row)[col / 8] >> (7 - col % 8)) & 1;
                const Point centre{col + 0.5, 40 - row - 0.5};
                if (black != c.inside(centre) && wrong++ == 0) {
                    ADD_FAILURE() << c.what << ": pixel (" << col << ", " << row << ") " << (black ? "black" : "white");
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

// Shapes of every operator, some of arguments no float holds.
std::vector<StoredShape> manyshapes(int n) {
    std::vector<StoredShape> out;
    for (int k = 0; k < n; ++k) {
        StoredShape s;
        s.shape.op = "labcsoph"[k % 8];
        for (int a = 0; a < drawing::arguments(s.shape.op); ++a) s.shape.v[a] = k * 7 + a + (k % 3 == 0 ? 0.1 : 0);
        s.cap = k % 3;
        s.black = k % 2 == 0;
        s.top = k % 1000;
        s.bottom = s.top + k % 5;
        out.push_back(s);
    }
    return out;
}

TEST(Raster, ShapesPastTheBudgetComeBackFromTheFileInOrder) {
    test::TempDir dir;
    os::Target target;
    ASSERT_TRUE(os::opentarget((dir / "out.png").c_str(), target));
    const std::vector<StoredShape> shapes = manyshapes(200000);
    ShapeStore store([&] { return os::opentemp(target); }, 1 << 20);
    for (const StoredShape& s : shapes) ASSERT_TRUE(store.add(s));
    // Only the shapes that reach rows 100 to 102, each as it was given.
    std::size_t k = 0, seen = 0;
    ASSERT_TRUE(store.each(100, 102, [&](const StoredShape& s) {
        while (k < shapes.size() && !(shapes[k].top <= 102 && shapes[k].bottom >= 100)) ++k;
        ASSERT_LT(k, shapes.size());
        EXPECT_EQ(s.shape.op, shapes[k].shape.op);
        EXPECT_EQ(s.shape.v, shapes[k].shape.v);
        EXPECT_EQ(s.cap, shapes[k].cap);
        EXPECT_EQ(s.black, shapes[k].black);
        ++k;
        ++seen;
    }));
    std::size_t expected = 0;
    for (const StoredShape& s : shapes) expected += s.top <= 102 && s.bottom >= 100;
    EXPECT_EQ(seen, expected);
    os::discardtarget(target);
}

}  // namespace
}  // namespace varnok
