// The text screen kept as data: a grid of cells with attributes, a cursor, and the
// writing rules of the console. Drawing it on a real terminal is done elsewhere (tty.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/utf8.h"

namespace varnok {

// A PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink. kDefaultAttr stands
// for the terminal's own default colours, which is what the screen starts with.
using Attr = std::uint16_t;
inline constexpr Attr kDefaultAttr = 0x100;
inline constexpr Attr kBlinkBit = 0x80;

// The right half of a character two columns wide: the cell shows its left neighbour.
inline constexpr char32_t kRightHalf = 0;
inline constexpr std::size_t kMarksPerCell = 2;  // combining marks kept on one character

struct Cell {
    char32_t ch = U' ';
    Attr attr = kDefaultAttr;
    char32_t marks[kMarksPerCell] = {};  // combining marks drawn on ch, 0 where none
    bool operator==(const Cell&) const = default;
};

// Columns a character takes on a terminal: 0 for a combining mark, 2 for a wide one
// (East Asian scripts, most emoji), else 1 (columns.cpp). Async-signal-safe.
int columnsof(char32_t ch);

// A cell that shows nothing: a blank without marks.
inline bool isblank(const Cell& c) { return c.ch == U' ' && c.marks[0] == 0; }

// The character of a cell and its marks, handed to put(char32_t) in order; nothing for
// the right half of a wide character.
template <class Put>
void cellchars(const Cell& c, Put&& put) {
    if (c.ch == kRightHalf) return;
    put(c.ch);
    for (char32_t mark : c.marks) {
        if (mark != 0) put(mark);
    }
}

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
// scrolls the screen up by one. As on a terminal, a wide character takes two cells (and
// goes to the next row when only the last column is left, which stays blank), a
// combining mark goes on the character before the cursor, and a character written over
// half of a wide one blanks its other half.
void screenput(Screen& s, char32_t ch);

// Scrolls the screen up by one row, with a blank bottom row in the current attribute.
void screenscroll(Screen& s);

// Moves the cursor; a position off the screen leaves it where it is.
void screenmove(Screen& s, int col, int row);

// Gives the screen a new size, as a terminal that was resized: the rows keep their place
// unless the cursor's row would fall off the bottom, in which case the screen scrolls up
// (screenscroll) as far as that takes; columns past the new width are cut off. All is to
// be drawn anew.
void screenresize(Screen& s, int width, int height);

// Decodes the character of a text to be shown at s[i], advancing i: '?' for anything that
// must not reach a terminal as it is (control and invisible format characters, invalid
// UTF-8), so that a text can never act as a terminal command or reorder what is shown.
char32_t nextshown(std::string_view s, std::size_t& i);

// The rows that scrolled off, then the screen's rows down to the last one holding a
// non-blank character; each row without trailing blanks and ending in "\n", UTF-8.
std::string screentext(const Screen& s);

// Columns of a row up to its last non-blank character.
int rowlength(const Screen& s, int row);

// screentext in pieces, handed to put(const char* data, std::size_t len) without any
// allocation, so that a signal handler can write out a screen.
template <class Put>
void screenemit(const Screen& s, Put&& put) {
    char bytes[4];
    const auto putchar = [&](char32_t ch) { put(bytes, static_cast<std::size_t>(os::encodeutf8(ch, bytes))); };
    for (const std::u32string& row : s.scrolled) {
        for (char32_t ch : row) putchar(ch);
        put("\n", 1);
    }
    int last = s.height;
    while (last >= 1 && rowlength(s, last) == 0) --last;
    for (int row = 1; row <= last; ++row) {
        const int length = rowlength(s, row);
        for (int col = 1; col <= length; ++col) cellchars(s.at(col, row), putchar);
        put("\n", 1);
    }
}

}  // namespace varnok
