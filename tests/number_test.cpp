// Decimal numbers read without the locale: the forms each reader takes, and the values at
// the edges of a double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "drawing/number.h"

namespace varnok::drawing {
namespace {

// A sign is refused in this form: "-1" reads as no number at all, not as 1 from the second
// character.
constexpr NumberForm kPlain{};
constexpr NumberForm kSigned{.minus = true};
constexpr NumberForm kPostScript{.minus = true, .plus = true, .exponent = true};

// A refused row gives just its text, form and false; its value and end stay 0 and are not
// compared.
struct Case {
    std::string_view text;
    NumberForm form;
    bool read;
    double value = 0;
    std::size_t end = 0;  // where the reading stops
};

TEST(Number, ReadsItsFormsAndStopsWhereTheyEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    // The end counts characters read: "-90.5 l" stops at 5, before the blank. An exponent without
    // digits is given back whole, so "1e+" is 1 and stops at 1, before the e.
    const Case cases[] = {
        {"0.3", kPlain, true, 0.3, 3},
        {".3mm", kPlain, true, 0.3, 2},
        {"1.", kPlain, true, 1, 2},
        {"1.2.3", kPlain, true, 1.2, 3},
        {".", kPlain, false},
        {"", kPlain, false},
        {"-1", kPlain, false},
        {"-90.5 l", kSigned, true, -90.5, 5},
        {"+1", kSigned, false},
        {"3e2", kSigned, true, 3, 1},
        {"+2.5E-2", kPostScript, true, 0.025, 7},
        {"1e", kPostScript, true, 1, 1},
        {"1e+", kPostScript, true, 1, 1},
        {"611.999983", kPostScript, true, 611.999983, 10},
        {"0.000000000000000000000000001", kPostScript, true, 1e-27, 29},
        {"-123456789012345 l", kSigned, true, -123456789012345, 16},
        {"1234567890123456", kSigned, true, 1234567890123456, 16},
        {"00000000000000000000012", kPlain, true, 12, 23},
        {"123456789012345678901234", kPlain, true, 1.2345678901234568e23, 24},
        {"1e99999999999", kPostScript, true, inf, 13},
        {"1e-99999999999", kPostScript, true, 0, 14},
        // Names to PostScript, though C's strtod takes them for numbers.
        {"inf", kPostScript, false},
        {"nan", kPostScript, false},
        {"0x10", kPostScript, true, 0, 1},
    };
    for (const Case& c : cases) {
        std::size_t i = 0;
        // No row reads as -7, so finding it unchanged shows that a refused text left the caller's
        // value alone.
        double v = -7;
        EXPECT_EQ(readnumber(c.text, i, v, c.form), c.read) << c.text;
        if (!c.read) {
            EXPECT_EQ(i, 0u) << c.text;
            EXPECT_EQ(v, -7) << c.text;
            continue;
        }
        EXPECT_EQ(i, c.end) << c.text;
        // Infinity is compared exactly, because EXPECT_DOUBLE_EQ allows 4 units in the last place
        // and would let the largest finite double pass for it.
        if (std::isinf(c.value)) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace varnok::drawing
