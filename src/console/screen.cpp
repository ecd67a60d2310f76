// Writing rules of the text screen model.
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

static std::u32string rowtext(const Screen& s, int row) {
    std::u32string text;
    for (int col = 1; col <= s.width; ++col) text.push_back(s.at(col, row).ch);
    while (!text.empty() && text.back() == U' ') text.pop_back();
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

void screenput(Screen& s, char32_t ch) {
    if (ch == U'\n') {
        linedown(s);
    } else if (ch == U'\r') {
        s.x = 1;
    } else {
        s.at(s.x, s.y) = Cell{ch, s.attr};
        if (++s.x > s.width) {
            s.x = 1;
            linedown(s);
        }
    }
}

void screenmove(Screen& s, int col, int row) {
    if (col < 1 || col > s.width || row < 1 || row > s.height) return;
    s.x = col;
    s.y = row;
}

void appendutf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

static void appendrow(std::string& out, const std::u32string& row) {
    for (char32_t ch : row) appendutf8(out, ch);
    out.push_back('\n');
}

std::string screentext(const Screen& s) {
    std::string out;
    for (const auto& row : s.scrolled) appendrow(out, row);
    int last = s.height;
    while (last >= 1 && rowtext(s, last).empty()) --last;
    for (int row = 1; row <= last; ++row) appendrow(out, rowtext(s, row));
    return out;
}

}  // namespace varnok
