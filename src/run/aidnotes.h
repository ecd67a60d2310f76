// What the screen says of the print aids' plan beyond the aids asked for: where the
// printable area narrows the negative's frame, and the shape a spread would leave no width.
#pragma once

#include <string>
#include <vector>

#include "aids/aidplan.h"
#include "aids/spread.h"

namespace varnok {

// "Negative's frame narrower: left 0, bottom 0.35 mm": the sides in turn and what prints
// of each, cut to hundredths of a millimetre; empty where no side is narrower.
std::string blackcutsline(const std::vector<drawing::Cut>& cuts);

// "a line of 0.15 mm", "an octagon of 0.2 mm": the shape by its kind and its size in
// millimetres, to four places (the plot's units are tenths of a micrometre).
std::string shapename(const Vanishing& shape);

}  // namespace varnok
