// The drill file's bytes: "M48", the comments, "METRIC", the tools, "%", the hits of each
// tool after its number, "M30"; lines end in CR LF, as the sorted plot's do.
#include "drill/excellon.h"

#include <cstdio>

namespace varnok::drill {

namespace {

std::string toolnumber(std::size_t k) {
    char number[24];
    std::snprintf(number, sizeof number, "T%02zu", k + 1);
    return number;
}

void header(TextWriter& out, const DrillPlan& plan) {
    out.write("M48\n");
    out.write("; Drill file written by VARNOK from the plot's own holes\n");
    out.write("; Origin: the board's lower left corner, as the print aids take it\n");
    out.write("; Board: " + millimetres(plan.width) + " x " + millimetres(plan.height) + " mm\n");
    out.write("; Seen as the plot shows it, from the top: from the bottom, mirror X\n");
    out.write("; Drill table: " + std::to_string(plan.holes()) + " holes, " + std::to_string(plan.tools.size()) +
              " diameters\n");
    for (std::size_t k = 0; k < plan.tools.size(); ++k) {
        const Tool& t = plan.tools[k];
        out.write(";   " + toolnumber(k) + " " + millimetres(t.diameter) + " mm  " + std::to_string(t.hits.size()) +
                  (t.hits.size() == 1 ? " hole\n" : " holes\n"));
    }
    out.write("METRIC\n");
    for (std::size_t k = 0; k < plan.tools.size(); ++k) {
        out.write(toolnumber(k) + "C" + millimetres(plan.tools[k].diameter) + "\n");
    }
    out.write("%\n");
}

}  // namespace

std::string millimetres(std::int64_t units) {
    const bool negative = units < 0;
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // Digits from the last: four decimals, the point, then the whole millimetres.
    char text[32];
    char* at = text + sizeof text;
    for (int k = 0; k < 4; ++k, u /= 10) *--at = static_cast<char>('0' + u % 10);
    *--at = '.';
    do {
        *--at = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negative) *--at = '-';
    return std::string(at, text + sizeof text);
}

void writeexcellon(TextWriter& out, const DrillPlan& plan) {
    header(out, plan);
    // Absolute coordinates, drill mode.
    out.write("G90\n");
    out.write("G05\n");
    std::string line;
    for (std::size_t k = 0; k < plan.tools.size(); ++k) {
        out.write(toolnumber(k) + "\n");
        for (const Hit& h : plan.tools[k].hits) {
            line = "X";
            line += millimetres(h.x);
            line += "Y";
            line += millimetres(h.y);
            line += "\n";
            out.write(line);
        }
    }
    out.write("M30\n");
}

}  // namespace varnok::drill
