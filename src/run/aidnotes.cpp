// The screen's words on the negative's frame where the printable area narrows it, and on
// a shape that the spread would leave no width.
#include "run/aidnotes.h"

#include <cmath>
#include <string_view>

#include "drawing/decimal.h"

namespace varnok {

namespace {

std::string_view sidename(drawing::Side side) {
    switch (side) {
        case drawing::Side::left: return "left";
        case drawing::Side::right: return "right";
        case drawing::Side::bottom: return "bottom";
        default: return "top";
    }
}

// Points as millimetres, cut (never rounded up to the 1 mm asked) to hundredths, without
// trailing zeros: "0", "0.4", "0.35".
std::string millimetres(double points) {
    const auto hundredths = static_cast<long long>(std::floor(points * 25.4 / 72 * 100 + 1e-6));
    std::string s = std::to_string(hundredths / 100);
    const long long fraction = hundredths % 100;
    if (fraction != 0) s += "." + std::string(1, static_cast<char>('0' + fraction / 10));
    if (fraction % 10 != 0) s += static_cast<char>('0' + fraction % 10);
    return s;
}

std::string_view kindname(char op) {
    switch (op) {
        case 'l': return "a line";
        case 'a': return "an arc";
        case 'b': return "a bar";
        case 'c': return "a circle";
        case 's': return "a square";
        case 'o': return "an octagon";
        case 'p': return "a pad";
        default: return "a hole";
    }
}

}  // namespace

std::string shapename(const Vanishing& shape) {
    return std::string(kindname(shape.op)) + " of " + drawing::decimal(shape.size / 10000, 4) + " mm";
}

std::string blackcutsline(const std::vector<drawing::Cut>& cuts) {
    if (cuts.empty()) return {};
    // Within a row of the screen, all four sides said.
    std::string line = "Negative's frame narrower:";
    for (const drawing::Cut& cut : cuts) {
        if (line.back() != ':') line += ",";
        line += " ";
        line += sidename(cut.side);
        line += " " + millimetres(cut.width);
    }
    return line + " mm";
}

}  // namespace varnok
