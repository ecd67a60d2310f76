// The spread applied to a shape's arguments, as the PostScript's wrapped operators apply
// it (aids/pslines.cpp), and the narrowest shapes it is held to.
#include "aids/spread.h"

#include <algorithm>
#include <cmath>

namespace varnok {

namespace {

// Where an operator's least size stands in Narrowest, or none for a letter that is no
// operator.
std::optional<std::size_t> slot(char op) {
    const std::size_t at = kSizedOperators.find(op);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

// A bar's corner coordinates a and b (x1 and x2, or y1 and y2) moved in by k each.
void inset(double& a, double& b, double k) {
    const double t = b > a ? k : -k;
    a += t;
    b -= t;
}

// The size a shape has, as Narrowest takes it; none for a hairline and a shape of none.
std::optional<double> shapesize(const drawing::Shape& s) {
    const auto& v = s.v;
    double size = 0;
    switch (s.op) {
        case 'l': size = v[4]; break;
        case 'a': case 'c': size = v[3]; break;
        case 's': case 'p': case 'h': size = v[2]; break;
        case 'o': size = v[2] > 0 && v[3] > 0 ? std::min(v[2], v[3]) : 0; break;
        case 'b':
            size = v[0] != v[2] && v[1] != v[3] ? std::min(std::abs(v[2] - v[0]), std::abs(v[3] - v[1])) : 0;
            break;
        default: break;
    }
    if (!(size > 0) || !std::isfinite(size)) return std::nullopt;
    return size;
}

}  // namespace

double boardspread(const drawing::AidPlan& plan) { return plan.holes.black ? -plan.spread : plan.spread; }

drawing::Shape spreadshape(const drawing::Shape& shape, const drawing::AidPlan& plan) {
    drawing::Shape s = shape;
    auto& v = s.v;
    const double cap = plan.holes.cap > 0 ? plan.holes.cap / drawing::kPointsPerUnit : 0;
    if (s.op == 'h' && cap > 0 && v[2] > cap) v[2] = cap;
    if (plan.spread == 0) return s;
    const double k = boardspread(plan), w = 2 * k;
    switch (s.op) {
        case 'l': if (v[4] > 0) v[4] -= w; break;
        case 'a': case 'c': if (v[3] > 0) v[3] -= w; break;
        case 's': case 'p': if (v[2] > 0) v[2] -= w; break;
        case 'h': if (v[2] > 0) v[2] += w; break;
        case 'o':
            if (v[2] > 0 && v[3] > 0) {
                v[2] -= w;
                v[3] -= w;
            }
            break;
        case 'b':
            if (v[0] != v[2] && v[1] != v[3]) {
                inset(v[0], v[2], k);
                inset(v[1], v[3], k);
            }
            break;
        default: break;
    }
    return s;
}

void Narrowest::add(const drawing::Shape& shape) {
    const auto at = slot(shape.op);
    const auto got = shapesize(shape);
    if (!at || !got) return;
    auto& least = size[*at];
    least = least ? std::min(*least, *got) : *got;
}

void Narrowest::add(const Narrowest& other, std::string_view ops) {
    for (const char op : ops) {
        const auto at = slot(op);
        if (!at || !other.size[*at]) continue;
        auto& least = size[*at];
        least = least ? std::min(*least, *other.size[*at]) : other.size[*at];
    }
}

std::optional<Vanishing> vanishing(const Narrowest& narrowest, const drawing::AidPlan& plan) {
    const double k = boardspread(plan);
    const double cap = plan.holes.cap > 0 ? plan.holes.cap / drawing::kPointsPerUnit : 0;
    std::optional<Vanishing> found;
    double least = 0;  // what the narrowest found is drawn
    for (std::size_t at = 0; at < kSizedOperators.size(); ++at) {
        if (!narrowest.size[at]) continue;
        const char op = kSizedOperators[at];
        double size = *narrowest.size[at];
        if (op == 'h' && cap > 0) size = std::min(size, cap);
        const double drawn = op == 'h' ? size + 2 * k : size - 2 * k;
        if (drawn > 0 || (found && drawn >= least)) continue;
        found = Vanishing{op, size};
        least = drawn;
    }
    return found;
}

}  // namespace varnok
