// The text screen kept as data: a grid of cells with attributes, a cursor, and the
// writing rules of the console. Drawing it on a real terminal is done elsewhere (tty.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok {

// A PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink. kDefaultAttr stands
// for the terminal's own default colours, which is what the screen starts with.
using Attr = std::uint16_t;
inline constexpr Attr kDefaultAttr = 0x100;
inline constexpr Attr kBlinkBit = 0x80;

struct Cell {
    char32_t ch = U' ';
    Attr attr = kDefaultAttr;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    int width = 80;
    int height = 25;
    std::vector<Cell> cells;  // height rows of width cells
    int x = 1;                // cursor column, from 1
    int y = 1;                // cursor row, from 1
    Attr attr = kDefaultAttr;
    Attr startattr = kDefaultAttr;
    int cursortype = 2;  // 0 hidden, 2 normal

    // Rows that scrolled off the top, kept as text when keepscrolled is set.
    bool keepscrolled = false;
    std::vector<std::u32string> scrolled;

    // What happened since the last drawing, for the renderer.
    bool clearpending = false;
    int scrollpending = 0;
    long long scrolls = 0;  // rows scrolled since the screen was made, for rows that move up

    Cell& at(int col, int row) { return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))]; }
    const Cell& at(int col, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))];
    }
};

// A screen of the given size, blank, cursor at the top left.
Screen makescreen(int width, int height, bool keepscrolled);

// Blanks every cell in the current attribute and homes the cursor.
void screenclear(Screen& s);

// Writes one character by the console's rules: '\n' one row down in the same column,
// '\r' to column 1; anything else is put at the cursor, which advances and, past the
// last column, goes at once to column 1 of the next row. Moving below the last row
// scrolls the screen up by one.
void screenput(Screen& s, char32_t ch);

// Scrolls the screen up by one row, with a blank bottom row in the current attribute.
void screenscroll(Screen& s);

// Moves the cursor; a position off the screen leaves it where it is.
void screenmove(Screen& s, int col, int row);

// The rows that scrolled off, then the screen's rows down to the last one holding a
// non-blank character; each row without trailing blanks and ending in "\n", UTF-8.
std::string screentext(const Screen& s);

// UTF-8 encoding of one code point, appended to out.
void appendutf8(std::string& out, char32_t ch);

}  // namespace varnok
