// Reading a body line as a drawing object.
#include "drawing/shape.h"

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
bool isdigit(char c) { return c >= '0' && c <= '9'; }

// A number at s[i], its value to v and i past it; false when none stands there.
bool readnumber(std::string_view s, std::size_t& i, double& v) {
    const bool minus = i < s.size() && s[i] == '-';
    std::size_t j = i + (minus ? 1 : 0);
    double whole = 0, scale = 1;
    bool digits = false;
    for (; j < s.size() && isdigit(s[j]); ++j, digits = true) whole = whole * 10 + (s[j] - '0');
    if (j < s.size() && s[j] == '.') {
        for (++j; j < s.size() && isdigit(s[j]); ++j, digits = true) {
            scale /= 10;
            whole += (s[j] - '0') * scale;
        }
    }
    if (!digits || (j < s.size() && !isblank(s[j]))) return false;
    v = minus ? -whole : whole;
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
        if (!readnumber(line, i, read.v[k])) return false;
    }
    while (i < line.size() && isblank(line[i])) ++i;
    if (i != line.size() - 1) return false;
    shape = read;
    return true;
}

}  // namespace varnok::drawing
