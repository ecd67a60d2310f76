// The spread on each operator's arguments, as the PDF and the PostScript's wrapped
// operators draw them: what moves, which way under the negative, and what stays (a
// hairline, a shape of no size, an arc's radius, a bar's centre and turn); and the ruler's
// ladder, drawn as narrow as the spread asks.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "aids/ruler.h"
#include "aids/spread.h"

namespace varnok {
namespace {

using drawing::Shape;

struct Case {
    const char* name;
    Shape shape;
    std::vector<double> want;  // the arguments as drawn
};

drawing::AidPlan spreadplan(double spread, bool negative = false, double cap = 0) {
    drawing::AidPlan plan;
    plan.spread = spread;
    plan.holes = {cap, negative};
    return plan;
}

void expectdrawn(const Case& c, const drawing::AidPlan& plan) {
    const Shape got = spreadshape(c.shape, plan);
    EXPECT_EQ(got.op, c.shape.op) << c.name;
    for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_DOUBLE_EQ(got.v[k], c.want[k]) << c.name << " " << k;
}

TEST(Spread, MovesEveryEdgeInAndTheHolesOut) {
    const Case cases[] = {
        {"track", {'l', {0, 0, 9000, 0, 2540}}, {0, 0, 9000, 0, 1540}},
        {"hairline", {'l', {0, 0, 9000, 0, 0}}, {0, 0, 9000, 0, 0}},
        {"arc: its width before the narrowing, its radius kept", {'a', {5, 5, 3000, 7620, 0, 90, 1}},
         {5, 5, 3000, 6620, 0, 90, 1}},
        {"circle", {'c', {5, 5, 3000, 2000}}, {5, 5, 3000, 1000}},
        {"pad", {'p', {5, 5, 16000}}, {5, 5, 15000}},
        {"square", {'s', {5, 5, 16000}}, {5, 5, 15000}},
        {"octagon", {'o', {5, 5, 16000, 12000, 30}}, {5, 5, 15000, 11000, 30}},
        {"octagon of no height", {'o', {5, 5, 16000, 0, 0}}, {5, 5, 16000, 0, 0}},
        {"bar, its corners either way round", {'b', {1000, 9000, 5000, 1000, 45}}, {1500, 8500, 4500, 1500, 45}},
        {"bar of no width", {'b', {1000, 1000, 1000, 9000, 0}}, {1000, 1000, 1000, 9000, 0}},
        {"hole", {'h', {5, 5, 8000}}, {5, 5, 9000}},
        {"hole of no diameter", {'h', {5, 5, 0}}, {5, 5, 0}},
    };
    for (const Case& c : cases) expectdrawn(c, spreadplan(500));
}

TEST(Spread, UnderTheNegativeTheCopperGrowsAndTheHolesShrink) {
    expectdrawn({"track", {'l', {0, 0, 9000, 0, 2540}}, {0, 0, 9000, 0, 3540}}, spreadplan(500, true));
    expectdrawn({"bar", {'b', {1000, 1000, 5000, 9000, 0}}, {500, 500, 5500, 9500, 0}}, spreadplan(500, true));
    expectdrawn({"hole", {'h', {5, 5, 8000}}, {5, 5, 7000}}, spreadplan(500, true));
    // A spread of the other sign (toner that prints thinner) the other way.
    expectdrawn({"pad", {'p', {5, 5, 16000}}, {5, 5, 17000}}, spreadplan(-500));
}

TEST(Spread, TheDrillAidsMarkCappedFirst) {
    const double cap = 3000 * drawing::kPointsPerUnit;
    expectdrawn({"marked hole", {'h', {5, 5, 8000}}, {5, 5, 4000}}, spreadplan(500, false, cap));
    expectdrawn({"black mark", {'h', {5, 5, 8000}}, {5, 5, 2000}}, spreadplan(500, true, cap));
    expectdrawn({"hole under the cap", {'h', {5, 5, 2000}}, {5, 5, 2000}}, spreadplan(0, false, cap));
}

TEST(Spread, NamesTheNarrowestShapeItLeavesNoWidth) {
    Narrowest n;
    for (const Shape& s : {Shape{'l', {0, 0, 9, 0, 0}}, Shape{'l', {0, 0, 9, 0, 2540}}, Shape{'l', {0, 0, 9, 0, 900}},
                           Shape{'b', {0, 0, 800, 5000, 0}}, Shape{'h', {0, 0, 3000}}}) {
        n.add(s);
    }
    EXPECT_FALSE(vanishing(n, spreadplan(399)));
    const auto bar = vanishing(n, spreadplan(450));  // the bar of 800 named, the narrower of two
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->op, 'b');
    EXPECT_EQ(bar->size, 800);
    EXPECT_EQ(vanishing(n, spreadplan(400)).value_or(Vanishing{}).op, 'b');  // 0 wide is none
    EXPECT_FALSE(vanishing(n, spreadplan(-1400)));  // the holes shrink, to 200
    EXPECT_EQ(vanishing(n, spreadplan(-1500)).value_or(Vanishing{}).op, 'h');
    EXPECT_EQ(vanishing(n, spreadplan(1500, true)).value_or(Vanishing{}).op, 'h');
    // The first plot's lines and bars, the second's holes: the sorted plot's.
    Narrowest sorted;
    sorted.add(n, "soph");
    EXPECT_FALSE(vanishing(sorted, spreadplan(1000)));
}

// The ladder's lines by width: the ruler's own ticks and labels are 1000 wide.
std::map<double, std::vector<drawing::Shape>> ladderlines(double spread) {
    std::map<double, std::vector<drawing::Shape>> lines;
    for (const Shape& s : rulerstrokes({0, 0, 100, 80}, spread)) {
        if (s.v[4] != 1000) lines[s.v[4]].push_back(s);
    }
    return lines;
}

TEST(Spread, TheRulersLadderHasLinesAndGapsOfEachWidthTheLinesNarrowed) {
    // 0.01 mm: every width's ten lines (five upright, five across) 0.02 mm narrower, two
    // widths apart, so that their gaps are as much wider.
    const auto lines = ladderlines(100);
    ASSERT_EQ(lines.size(), 5u);
    for (const double width : {1000.0, 1500.0, 2000.0, 2500.0, 3000.0}) {
        const auto& rung = lines.at(width - 200);
        ASSERT_EQ(rung.size(), 10u) << width;
        std::vector<double> upright;
        for (const Shape& s : rung) {
            if (s.v[0] == s.v[2]) upright.push_back(s.v[0]);
        }
        ASSERT_EQ(upright.size(), 5u) << width;
        for (std::size_t k = 1; k < upright.size(); ++k) EXPECT_EQ(upright[k] - upright[k - 1], 2 * width) << width;
    }
    // 0.05 mm leaves the 0.10 mm lines nothing: they are left out, the others drawn.
    const auto narrowed = ladderlines(500);
    EXPECT_EQ(narrowed.count(0), 0u);
    EXPECT_EQ(narrowed.at(500).size(), 10u);
    EXPECT_EQ(narrowed.at(2000).size(), 10u);
}

}  // namespace
}  // namespace varnok
