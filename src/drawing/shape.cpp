// Reading a body line as a drawing object.
#include "drawing/shape.h"

#include "drawing/number.h"

namespace varnok::drawing {

int arguments(char op) {
    switch (op) {
        case 'l': case 'b': case 'o': return 5;
        case 'a': return 7;
        case 'c': return 4;
        case 's': case 'p': case 'h': return 3;
        default: return 0;
    }
}

namespace {

bool isblank(char c) { return c == ' ' || c == '\t'; }

// A number at s[i] (an optional minus sign, digits, a decimal point with or without
// digits after it) that a blank or the end follows: its value to v and i past it.
bool readargument(std::string_view s, std::size_t& i, double& v) {
    std::size_t j = i;
    double read = 0;
    if (!readnumber(s, j, read, {.minus = true}) || (j < s.size() && !isblank(s[j]))) return false;
    v = read;
    i = j;
    return true;
}

}  // namespace

bool readshape(std::string_view line, Shape& shape) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    while (!line.empty() && isblank(line.back())) line.remove_suffix(1);
    if (line.size() < 2 || !isblank(line[line.size() - 2])) return false;
    const char op = line.back();
    const int count = arguments(op);
    if (count == 0) return false;
    Shape read{op, {}};
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && isblank(line[i])) ++i;
        if (!readargument(line, i, read.v[k])) return false;
    }
    while (i < line.size() && isblank(line[i])) ++i;
    if (i != line.size() - 1) return false;
    shape = read;
    return true;
}

}  // namespace varnok::drawing
