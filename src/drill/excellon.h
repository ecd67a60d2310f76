// The Excellon writer: the drill plan as the drill file that CNC and CAM programs read,
// in millimetres with an explicit point and four decimals, exact to the plot's unit.
#pragma once

#include <cstdint>
#include <string>

#include "drill/drillplan.h"
#include "sorting/textfile.h"

namespace varnok::drill {

// Plot units (0.1 µm) in millimetres with four decimals: 30480 gives "3.0480".
std::string millimetres(std::int64_t units);

// Writes the header (the origin, the side, the board's size and the whole drill table as
// comments, then the tools), each tool's hits, and the end. Failures are the writer's.
void writeexcellon(TextWriter& out, const DrillPlan& plan);

}  // namespace varnok::drill
