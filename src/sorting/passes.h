// The operations that write the sorted plot: the prolog copy, the sorting of one input's
// page into its sections, and the closing line. They return what failed and add to the
// running total; the run says what happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sorting/bodywalk.h"
#include "sorting/output.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

enum class Fault { none, read, write };

// Copies inputfile1's prolog, every piece before its body, to the output (unless its sink
// takes only the drawing), adding one to total per piece. A boxline, when given, is
// written instead of the first line that begins with "%%BoundingBox:", and a hiresline
// instead of the first "%%HiResBoundingBox:", and a signature, when given, instead of the
// first line.
Fault copyprolog(SortedOutput& out, TextReader& in1, const Layout& layout, std::int64_t& total,
                 std::string_view boxline = {}, std::string_view hiresline = {}, std::string_view signature = {});

// Sorts one page of an input (0 or 1) from the reader's position into its sections of
// the output; end tells how the page ended. tick, when given, is called now and then
// while the page is read, for the live counts.
Fault sortinputpage(TextReader& in, Sections& sections, SortedOutput& out, int input, const Tick& tick,
              BodyEnd& end);

// After a page's end: reads the next piece, and true when it starts a further page, whose
// first line then goes to header.
bool nextpage(TextReader& in, std::string& header);

// Writes the closing line of a PS plot (none for EPS), adding 1 to total, and puts the
// output in place.
Fault finishoutput(SortedOutput& out, Kind kind, std::int64_t& total);

}  // namespace varnok
