// Body lines read as drawing objects: the forms that are one, and those that are not.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/shape.h"

namespace varnok::drawing {
namespace {

struct Case {
    const char* line;
    bool shape;
    char op = 0;
    std::vector<double> v = {};
};

TEST(Shape, ReadsTheOperatorsFormsAndNothingElse) {
    const Case cases[] = {
        {"0 0 580000 0 4064 l\n", true, 'l', {0, 0, 580000, 0, 4064}},
        {"180340 264160 185420 269240 90.0 b", true, 'b', {180340, 264160, 185420, 269240, 90}},
        {"1000 -2000 500 100 -45.5 190. 1 a\n", true, 'a', {1000, -2000, 500, 100, -45.5, 190, 1}},
        {"  10\t20 30 h  \n", true, 'h', {10, 20, 30}},
        {"10 20 30 40 c\n", true, 'c', {10, 20, 30, 40}},
        {"10 20 .5 p\n", true, 'p', {10, 20, 0.5}},
        {"10 20 30 l\n", false},          // too few numbers for l
        {"10 20 30 40 50 60 l\n", false}, // too many
        {"10 20 30 x\n", false},          // no operator
        {"10 20 30 H\n", false},          // upper case is none
        {"10 20 3e2 h\n", false},         // not a plain decimal
        {"10 20 - h\n", false},
        {"10 20 30h\n", false},
        {"1 setlinecap\n", false},
        {"% 10 20 30 h\n", false},
        {"h\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Shape s;
        ASSERT_EQ(readshape(c.line, s), c.shape) << c.line;
        if (!c.shape) continue;
        EXPECT_EQ(s.op, c.op) << c.line;
        for (std::size_t k = 0; k < c.v.size(); ++k) EXPECT_DOUBLE_EQ(s.v[k], c.v[k]) << c.line << " #" << k;
    }
}

}  // namespace
}  // namespace varnok::drawing
