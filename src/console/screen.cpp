// Writing rules of the text screen model, and how a text given to it is decoded.
#include "console/screen.h"

#include <algorithm>

namespace varnok {

Screen makescreen(int width, int height, bool keepscrolled) {
    Screen s;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.cells.assign(static_cast<std::size_t>(s.width * s.height), Cell{});
    s.keepscrolled = keepscrolled;
    return s;
}

void screenclear(Screen& s) {
    std::fill(s.cells.begin(), s.cells.end(), Cell{U' ', s.attr});
    s.scrolled.clear();
    s.x = 1;
    s.y = 1;
    s.clearpending = true;
    s.scrollpending = 0;
}

int rowlength(const Screen& s, int row) {
    int length = s.width;
    while (length > 0 && isblank(s.at(length, row))) --length;
    return length;
}

static std::u32string rowtext(const Screen& s, int row) {
    std::u32string text;
    for (int col = 1; col <= rowlength(s, row); ++col) {
        cellchars(s.at(col, row), [&text](char32_t ch) { text.push_back(ch); });
    }
    return text;
}

void screenscroll(Screen& s) {
    if (s.keepscrolled) s.scrolled.push_back(rowtext(s, 1));
    std::move(s.cells.begin() + s.width, s.cells.end(), s.cells.begin());
    std::fill(s.cells.end() - s.width, s.cells.end(), Cell{U' ', s.attr});
    ++s.scrollpending;
    ++s.scrolls;
}

static void linedown(Screen& s) {
    if (s.y < s.height) {
        ++s.y;
        return;
    }
    screenscroll(s);
}

// A cell about to be written: the other half of a wide character it holds half of is
// blanked, as a terminal blanks it.
static void unpair(Screen& s, int col, int row) {
    const Cell& cell = s.at(col, row);
    if (cell.ch == kRightHalf && col > 1) {
        s.at(col - 1, row) = Cell{U' ', s.at(col - 1, row).attr};
    } else if (cell.ch != kRightHalf && columnsof(cell.ch) == 2 && col < s.width) {
        s.at(col + 1, row) = Cell{U' ', cell.attr};
    }
}

static void putcell(Screen& s, char32_t ch) {
    s.at(s.x, s.y) = Cell{ch, s.attr};
    if (++s.x > s.width) {
        s.x = 1;
        linedown(s);
    }
}

// A combining mark goes on the character before the cursor (at the end of the row above
// when the cursor is in column 1); one that finds no room there is dropped.
static void putmark(Screen& s, char32_t mark) {
    int col = s.x - 1, row = s.y;
    if (col < 1) {
        col = s.width;
        --row;
    }
    if (row < 1) return;
    if (s.at(col, row).ch == kRightHalf && col > 1) --col;
    for (char32_t& slot : s.at(col, row).marks) {
        if (slot == 0) {
            slot = mark;
            return;
        }
    }
}

void screenput(Screen& s, char32_t ch) {
    if (ch == U'\n') {
        linedown(s);
        return;
    }
    if (ch == U'\r') {
        s.x = 1;
        return;
    }
    const int columns = columnsof(ch);
    if (columns == 0) return putmark(s, ch);
    if (columns == 2 && s.width < 2) ch = U'?';
    if (columns == 2 && s.width >= 2) {
        if (s.x == s.width) {  // no room for both halves: the next row
            unpair(s, s.x, s.y);
            putcell(s, U' ');
        }
        unpair(s, s.x, s.y);
        unpair(s, s.x + 1, s.y);
        putcell(s, ch);
        putcell(s, kRightHalf);
        return;
    }
    unpair(s, s.x, s.y);
    putcell(s, ch);
}

void screenmove(Screen& s, int col, int row) {
    if (col < 1 || col > s.width || row < 1 || row > s.height) return;
    s.x = col;
    s.y = row;
}

void screenresize(Screen& s, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Scrolled up as far as the cursor's row needs, then cut to the new size.
    for (; s.y > height; --s.y) screenscroll(s);
    std::vector<Cell> cells(static_cast<std::size_t>(width * height), Cell{});
    for (int row = 1; row <= height && row <= s.height; ++row) {
        for (int col = 1; col <= width && col <= s.width; ++col) {
            cells[static_cast<std::size_t>((row - 1) * width + (col - 1))] = s.at(col, row);
        }
    }
    // A wide character whose right half is cut off goes as well.
    for (int row = 1; width < s.width && row <= std::min(height, s.height); ++row) {
        Cell& last = cells[static_cast<std::size_t>((row - 1) * width + (width - 1))];
        if (last.ch != kRightHalf && columnsof(last.ch) == 2) last = Cell{U' ', last.attr};
    }
    s.cells = std::move(cells);
    s.width = width;
    s.height = height;
    s.x = std::min(s.x, width);
    s.clearpending = true;
    s.scrollpending = 0;
}

// Format characters that change how a text is laid out without showing themselves: the
// bidirectional marks, embeddings, overrides and isolates, and the zero-width ones.
static bool invisibleformat(char32_t cp) {
    return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

char32_t nextshown(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x20 || b == 0x7F) return U'?';
    if (b < 0x80) return b;
    // A sequence cut short takes its lead byte alone: the bytes after it are read anew.
    const os::Utf8Sequence q = os::decodeutf8(s, i - 1);
    i += q.cut ? 0 : q.len - 1;
    const char32_t cp = q.cp;
    if (!q.valid || (cp >= 0xD800 && cp <= 0xDFFF)) return U'?';
    if (cp >= 0x80 && cp < 0xA0) return U'?';  // C1 controls
    if (invisibleformat(cp)) return U'?';
    return cp;
}

std::string screentext(const Screen& s) {
    std::string out;
    screenemit(s, [&out](const char* data, std::size_t len) { out.append(data, len); });
    return out;
}

}  // namespace varnok
