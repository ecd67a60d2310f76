// The screen model's writing rules: line ends, wrap, scroll and cursor moves.
#include <gtest/gtest.h>

#include <functional>

#include "console/screen.h"

namespace varnok {
namespace {

void write(Screen& s, std::u32string_view text) {
    for (char32_t c : text) screenput(s, c);
}

struct ScreenCase {
    const char* name;
    int width, height;
    std::function<void(Screen&)> act;
    int x, y;              // cursor afterwards
    std::string text;      // screentext afterwards
};

class ScreenRules : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenRules, CursorAndText) {
    const ScreenCase& c = GetParam();
    Screen s = makescreen(c.width, c.height, true);
    c.act(s);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(screentext(s), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenRules,
    ::testing::Values(
        ScreenCase{"newline_keeps_column", 80, 25, [](Screen& s) { write(s, U"ab\ncd"); }, 5, 2,
                   "ab\n  cd\n"},
        ScreenCase{"return_goes_to_column_1", 80, 25, [](Screen& s) { write(s, U"abc\rX"); }, 2, 1,
                   "Xbc\n"},
        ScreenCase{"last_column_moves_on_at_once", 5, 3, [](Screen& s) { write(s, U"abcde"); }, 1,
                   2, "abcde\n"},
        ScreenCase{"wrap_continues_next_row", 5, 3, [](Screen& s) { write(s, U"abcdefg\r\n"); }, 1,
                   3, "abcde\nfg\n"},
        ScreenCase{"below_last_row_scrolls", 10, 3,
                   [](Screen& s) { write(s, U"1\n\r2\n\r3\n\r4"); }, 2, 3, "1\n2\n3\n4\n"},
        ScreenCase{"wrap_on_last_row_scrolls", 3, 2, [](Screen& s) { write(s, U"abcdef"); }, 1, 2,
                   "abc\ndef\n"},
        ScreenCase{"gotoxy_moves", 80, 25,
                   [](Screen& s) {
                       screenmove(s, 10, 5);
                       write(s, U"x");
                   },
                   11, 5, "\n\n\n\n         x\n"},
        ScreenCase{"gotoxy_off_screen_stays", 80, 25,
                   [](Screen& s) {
                       write(s, U"ab");
                       screenmove(s, 0, 1);
                       screenmove(s, 81, 1);
                       screenmove(s, 1, 0);
                       screenmove(s, 1, 26);
                   },
                   3, 1, "ab\n"},
        ScreenCase{"trailing_blank_rows_left_out", 80, 25, [](Screen& s) { write(s, U"a  \n\n\n"); },
                   4, 4, "a\n"},
        ScreenCase{"clear_homes_and_forgets", 10, 2,
                   [](Screen& s) {
                       write(s, U"1\n\r2\n\r3");
                       screenclear(s);
                       write(s, U"Ü");
                   },
                   2, 1, "\xc3\x9c\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenModel, KeepsAttributeOfEachCellAndCountsScrolls) {
    Screen s = makescreen(4, 2, false);
    s.attr = 2;
    write(s, U"ab");
    s.attr = 4 | kBlinkBit;
    write(s, U"cd");
    EXPECT_EQ(s.at(1, 1).attr, 2);
    EXPECT_EQ(s.at(3, 1).attr, 4 | kBlinkBit);
    EXPECT_EQ(s.scrollpending, 0);
    write(s, U"\n");  // from the last row: scrolls
    EXPECT_EQ(s.scrollpending, 1);
    EXPECT_TRUE(s.scrolled.empty());  // not kept unless asked for
    EXPECT_EQ(s.at(1, 2).ch, U' ');
    EXPECT_EQ(s.at(1, 2).attr, 4 | kBlinkBit);  // the new bottom row is in the current attribute
}

}  // namespace
}  // namespace varnok
