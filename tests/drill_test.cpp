// The drill file's numbers: the path held to nearest neighbour found among all hits, the
// millimetres it writes, and its row on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "drill/drillplan.h"
#include "drill/excellon.h"
#include "drill/path.h"
#include "run/drillrun.h"

namespace varnok {
namespace {

using drill::Hit;

// Nearest neighbour by looking at every hit left: a tie to the lower x, then y.
std::vector<Hit> plainnearest(std::vector<Hit> left, Hit at) {
    std::vector<Hit> path;
    while (!left.empty()) {
        std::size_t best = 0;
        const auto d = [&](const Hit& h) {
            const double dx = double(h.x - at.x), dy = double(h.y - at.y);
            return dx * dx + dy * dy;
        };
        for (std::size_t i = 1; i < left.size(); ++i) {
            const Hit &h = left[i], &b = left[best];
            if (d(h) < d(b) || (d(h) == d(b) && (h.x < b.x || (h.x == b.x && h.y < b.y)))) best = i;
        }
        at = left[best];
        path.push_back(at);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return path;
}

std::vector<Hit> scattered(int n, std::int64_t w, std::int64_t h, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<Hit> hits;
    for (int i = 0; i < n; ++i) hits.push_back({static_cast<std::int64_t>(rng() % w), static_cast<std::int64_t>(rng() % h)});
    std::sort(hits.begin(), hits.end(), [](Hit a, Hit b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// Pins on the 2.54 mm grid, where most distances tie.
std::vector<Hit> grid(int columns, int rows) {
    std::vector<Hit> hits;
    for (int r = 0; r < rows; ++r) {
        for (int c = columns - 1; c >= 0; --c) hits.push_back({c * 25400 + 600000, r * 25400 + 300000});
    }
    return hits;
}

TEST(DrillPath, TheSameAsNearestNeighbourAmongAllHits) {
    std::vector<Hit> clusters = scattered(300, 20000, 20000, 3);
    for (Hit h : scattered(300, 20000, 20000, 4)) clusters.push_back({h.x + 5000000, h.y + 3000000});
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        Hit from;
    };
    const std::vector<Case> cases = {
        {"one hit", {{5, 7}}, {}},
        {"scattered hits", scattered(2000, 1000000, 800000, 1), {}},
        {"a long thin board", scattered(1500, 3000000, 40, 2), {}},
        {"pins on the grid, ties everywhere", grid(40, 25), {}},
        {"one row of pins", grid(300, 1), {}},
        {"two clusters far apart", clusters, {}},
        {"from far outside the hits", scattered(500, 100000, 100000, 5), {-9000000, 7000000}},
    };
    for (const Case& c : cases) {
        std::vector<Hit> hits = c.hits;
        drill::nearestpath(hits, c.from);
        EXPECT_EQ(hits, plainnearest(c.hits, c.from)) << c.what;
    }
}

TEST(DrillPath, TravelSumsTheStepsFromTheStart) {
    EXPECT_DOUBLE_EQ(drill::travel({{3, 4}, {3, 10}}, {0, 0}), 11);
    EXPECT_DOUBLE_EQ(drill::travel({}, {0, 0}), 0);
}

TEST(DrillNumbers, MillimetresWithFourDecimalsExactToTheUnit) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0.0000"}, {1, "0.0001"}, {30480, "3.0480"}, {-5, "-0.0005"}, {-123456789, "-12345.6789"},
        {10000, "1.0000"}, {INT64_MIN, "-922337203685477.5808"}};
    for (const auto& [units, text] : cases) EXPECT_EQ(drill::millimetres(units), text) << units;
}

// Other objects of the board may reach past any hole and past what a 64-bit number holds
// (a line at 8e123 units): the hits stay right of and above the corner, as far apart as
// the plot has them, and the board's size positive.
TEST(DrillPlan, ABoardReachingPastAnyNumberKeepsTheHitsInRange) {
    const std::vector<drill::Hole> holes = {{0, 0, 8000}, {1000, 2000, 8000}};
    for (const double far : {1e20, 8e123 * 72 / 254000000}) {
        const drill::DrillPlan plan = drill::plandrill(holes, {-far, -far, far, far});
        ASSERT_EQ(plan.tools.size(), 1u);
        const std::vector<Hit>& hits = plan.tools[0].hits;
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_GT(hits[0].x, 0) << far;
        EXPECT_GT(hits[0].y, 0) << far;
        EXPECT_EQ(hits[1].x - hits[0].x, 1000) << far;
        EXPECT_EQ(hits[1].y - hits[0].y, 2000) << far;
        EXPECT_GT(plan.width, 0) << far;
        EXPECT_GT(plan.height, 0) << far;
    }
}

drill::DrillPlan planof(const std::vector<std::pair<std::int64_t, int>>& tools) {
    drill::DrillPlan plan;
    for (const auto& [diameter, count] : tools) plan.tools.push_back({diameter, std::vector<Hit>(count)});
    return plan;
}

TEST(DrillRow, EveryDiameterWhereItFitsTheRowElseTheirRange) {
    const std::vector<std::pair<drill::DrillPlan, std::string>> cases = {
        {planof({{8128, 1}}), "Drill file: 1 hole, 1 diameter: 1 x 0.8128mm"},
        {planof({{8000, 30}, {10000, 12}, {32000, 4}}), "Drill file: 46 holes, 3 diameters: 30 x 0.8mm, 12 x 1mm, 4 x 3.2mm"},
        {planof({{3000, 100}, {4000, 2000}, {6000, 300}, {8000, 30}, {8128, 200}, {10000, 12}, {32000, 4}}),
         "Drill file: 2646 holes, 7 diameters from 0.3mm to 3.2mm"},
    };
    for (const auto& [plan, row] : cases) {
        EXPECT_EQ(drillrow(plan), row);
        EXPECT_LE(drillrow(plan).size(), 79u);
    }
}

}  // namespace
}  // namespace varnok
