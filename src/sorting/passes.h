// The operations that write the sorted plot: the prolog copy, the sorting of one input's
// page into its four sections, and the closing line. They report what failed; the run
// says so.
#pragma once

#include <cstdint>
#include <string>

#include "sorting/bodywalk.h"
#include "sorting/output.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

enum class Fault { none, read, write };

// Copies inputfile1's prolog, every piece before its body, to the output, adding one to
// zeilennummer per piece, and says so.
Fault definition(SortedOutput& out, TextReader& in1, const Layout& layout, const char* outputfile,
                 std::int64_t& zeilennummer);

// Sorts one page of an input (0 or 1) from the reader's position into its sections of
// the output; end tells how the page ended. Only the first input's walk shows its counts
// live: the second's goes on in a thread of its own beside it.
Fault filtern(TextReader& in, Sections& sections, SortedOutput& out, int input, BodyEnd& end);

// After a page's end: reads the next piece, and true when it starts a further page, whose
// first line then goes to header.
bool nextpage(TextReader& in, std::string& header);

// Writes the closing line of a PS plot (none for EPS), adding 1 to upznr, and puts the
// output in place; then says the file is done.
Fault kopiererest(SortedOutput& out, Kind kind, std::int64_t& upznr);

}  // namespace varnok
