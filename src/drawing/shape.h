// A body line read as one of the eight drawing objects: its operator letter and its
// arguments, in the plot's units (0.1 µm) and degrees, as EAGLE's operators take them.
#pragma once

#include <array>
#include <string_view>

namespace varnok::drawing {

// The arguments each operator takes from the stack, first pushed first:
//   l  x1 y1 x2 y2 width                a  x y radius width start end cap
//   b  x1 y1 x2 y2 angle                c  x y radius width
//   s  x y size                         o  x y dx dy angle
//   p  x y diameter                     h  x y diameter
// The real plots draw no squares; s takes the form of the project's examples.
inline constexpr int kMaxArguments = 7;

// Plot units (0.1 µm) to points, as EAGLE's EU turns them.
inline constexpr double kPointsPerUnit = 0.072 / 254;
int arguments(char op);  // 0 for a letter that is no operator

struct Shape {
    char op = 0;
    std::array<double, kMaxArguments> v{};  // the first arguments(op) are set
};

// "n1 n2 ... op", optionally ending in "\n": numbers (an optional minus sign, digits, a
// decimal point with or without digits after it) separated by blanks, then the operator
// letter, as many numbers as it takes. False for any other line, the shape unchanged.
bool readshape(std::string_view line, Shape& shape);

}  // namespace varnok::drawing
