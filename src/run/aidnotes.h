// What the screen says of the print aids' plan beyond the aids asked for: where the
// printable area narrows the negative's frame.
#pragma once

#include <string>
#include <vector>

#include "aids/aidplan.h"

namespace varnok {

// "Negative's frame narrower: left 0, bottom 0.35 mm": the sides in turn and what prints
// of each, cut to hundredths of a millimetre; empty where no side is narrower.
std::string blackcutsline(const std::vector<drawing::Cut>& cuts);

}  // namespace varnok
