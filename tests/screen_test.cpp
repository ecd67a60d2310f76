// The screen model's writing rules: line ends, wrap, scroll, cursor moves and resizes,
// and how a text given to it is decoded.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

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

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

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
                   2, 1, "\xc3\x9c\n"},
        // Resizes: the cursor's row stays on the screen, the rows above it scroll off.
        ScreenCase{"resize_lower_scrolls_to_the_cursor", 10, 5,
                   [](Screen& s) {
                       write(s, U"1\n\r2\n\r3\n\r4");
                       screenresize(s, 10, 2);
                   },
                   2, 2, "1\n2\n3\n4\n"},
        ScreenCase{"resize_lower_below_the_cursor_keeps_rows", 10, 5,
                   [](Screen& s) {
                       write(s, U"1\n\r2");
                       screenresize(s, 10, 3);
                       write(s, U"\n\rx");
                   },
                   2, 3, "1\n2\nx\n"},
        ScreenCase{"resize_narrower_cuts_and_wraps_anew", 10, 3,
                   [](Screen& s) {
                       write(s, U"abcdefgh");
                       screenresize(s, 4, 3);
                       write(s, U"XYZ");
                   },
                   3, 2, "abcX\nYZ\n"},
        ScreenCase{"resize_wider_and_higher_keeps_all", 3, 2,
                   [](Screen& s) {
                       write(s, U"abcdef");
                       screenresize(s, 8, 4);
                       write(s, U"gh");
                   },
                   3, 2, "abc\ndef\ngh\n"},
        // Columns as a terminal counts them: wide characters two, combining marks none.
        ScreenCase{"wide_characters_take_two_columns", 80, 25, [](Screen& s) { write(s, U">\u7535\u8def<x"); },
                   8, 1, ">\xe7\x94\xb5\xe8\xb7\xaf<x\n"},
        ScreenCase{"combining_mark_takes_no_column", 80, 25, [](Screen& s) { write(s, U"e\u0301\u0323x"); },
                   3, 1, "e\xcc\x81\xcc\xa3x\n"},
        ScreenCase{"combining_mark_after_a_wrap_goes_on_the_row_above", 3, 3,
                   [](Screen& s) { write(s, U"abc\u0301d"); }, 2, 2, "abc\xcc\x81\nd\n"},
        ScreenCase{"wide_character_in_the_last_column_goes_to_the_next_row", 5, 3,
                   [](Screen& s) { write(s, U"abcd\u7535e"); }, 4, 2, "abcd\n\xe7\x94\xb5" "e\n"},
        ScreenCase{"narrow_over_either_half_of_a_wide_one_blanks_the_other", 80, 25,
                   [](Screen& s) {
                       write(s, U"\u7535\u8def\u7535");
                       screenmove(s, 1, 1);
                       write(s, U"a");
                       screenmove(s, 4, 1);
                       write(s, U"b");
                   },
                   5, 1, "a  b\xe7\x94\xb5\n"},
        ScreenCase{"resize_cutting_a_wide_character_in_half_drops_it", 10, 3,
                   [](Screen& s) {
                       write(s, U"ab\u7535");
                       screenresize(s, 3, 3);
                   },
                   3, 1, "ab\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenModel, ResizeCountsItsScrollsAndAsksForAWholeDrawing) {
    Screen s = makescreen(4, 3, false);
    write(s, U"a\n\rb\n\rc");
    s.scrollpending = 1;
    screenresize(s, 6, 2);  // the cursor's row 3 becomes row 2: one scroll
    EXPECT_EQ(s.scrolls, 1);
    EXPECT_TRUE(s.clearpending);
    EXPECT_EQ(s.scrollpending, 0);
    EXPECT_EQ(s.cells.size(), 12u);
    EXPECT_EQ(s.at(1, 1).ch, U'b');
}

// Texts shown on the screen: whatever could act on a terminal or change how the text is
// laid out shows as '?', printable characters as they are.
struct ShownCase {
    const char* name;
    std::string text;
    std::u32string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, AsText) {
    const ShownCase& c = GetParam();
    std::u32string shown;
    for (std::size_t i = 0; i < c.text.size();) shown.push_back(nextshown(c.text, i));
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shown,
    ::testing::Values(
        ShownCase{"printable_kept", "a\xc3\x9c\xe2\x82\xac\xf0\x9f\x98\x80",
                  U"a\u00dc\u20ac\U0001f600"},
        ShownCase{"c0_and_delete", "\x1b[2J\x07\x7f", U"?[2J??"},
        ShownCase{"c1_controls", "\xc2\x9b" "2J", U"?2J"},
        ShownCase{"invalid_utf8", "\xc0\xaf\xed\xa0\x80\xff\xe2\x82", U"??????"},
        // A byte past 0xF4 leads no sequence: the bytes after it are not taken for one.
        ShownCase{"lead_bytes_past_f4", "\xf5\x80\x80\xf8\x88\x80\x80", U"???????"},
        ShownCase{"cut_short_reads_the_next_byte_anew", "\xe2\x82" "a\xf0\x9f\x98", U"??a???"},
        // U+202E right-to-left override, U+2066 and U+2069 an isolate, U+200B and U+200F
        // at the ends of their range, U+FEFF the zero-width no-break space.
        ShownCase{"bidi_and_invisible_format",
                  "x\xe2\x80\xaey\xe2\x81\xa6z\xe2\x81\xa9\xe2\x80\x8b\xe2\x80\x8f"
                  "\xef\xbb\xbf",
                  U"x?y?z????"},
        // U+202A, U+061C and U+206F are format characters; U+200A, U+2010, U+2070 are not.
        ShownCase{"format_ranges_ends",
                  "\xe2\x80\xaa\xd8\x9c\xe2\x81\xaf\xe2\x80\x8a\xe2\x80\x90\xe2\x81\xb0",
                  U"???\u200a\u2010\u2070"}),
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
