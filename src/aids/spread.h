// Toner spread compensated (--spread): every shape drawn as much smaller at each edge as
// the printer's toner grows it, so that it prints at its drawn size; and the narrowest
// shape of each kind, for refusing a spread that would leave one no width.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "aids/aidplan.h"
#include "drawing/shape.h"

namespace varnok {

// The shape as drawn under the plan: a hole capped by the drill aid, then every edge of
// the board's toner moved in by the spread (out, under the negative, whose toner is the
// black around the copper): tracks, arcs and circles narrower about their centre line,
// pads and squares less in diameter, bars and octagons in from every side as turned, and
// holes, the paper's colour in the toner, the other way. A hairline (width 0) and a shape
// of no size stay as they are. The ruler is no board's shape: the plan holds it as drawn.
drawing::Shape spreadshape(const drawing::Shape& shape, const drawing::AidPlan& plan);

// How far the spread moves the board's edges in at each side, in plot units: the plan's
// spread, turned about under the negative; the holes move as far out.
double boardspread(const drawing::AidPlan& plan);

// The operators in the order of the least sizes below.
inline constexpr std::string_view kSizedOperators = "labcsoph";

// The least size of the shapes of each operator that have one (a line's, arc's or
// circle's width, a pad's, square's or hole's diameter, a bar's or octagon's shorter
// side), in plot units; none where no shape of it has.
struct Narrowest {
    std::array<std::optional<double>, kSizedOperators.size()> size{};
    void add(const drawing::Shape& shape);
    // The least sizes of the operators ops in other.
    void add(const Narrowest& other, std::string_view ops);
};

// A shape the spread leaves no width: its operator and its size as the plot draws it
// (a hole's as the drill aid caps it), in plot units.
struct Vanishing {
    char op = 0;
    double size = 0;
};

// The narrowest shape that would be drawn 0 or less wide under the plan; none where
// every shape keeps a width.
std::optional<Vanishing> vanishing(const Narrowest& narrowest, const drawing::AidPlan& plan);

}  // namespace varnok
