// Every whole line of a plot's body, every page, in a plain walk beside the sort's own:
// for what the print aids read of the drawing, and whether the body draws a hole.
#pragma once

#include <string_view>

#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

// Calls each(line) for every whole line of the body's pages (a longer line's pieces are
// none of them), until each returns false, up to the body's end as the sort reads it:
// "showpage grestore" ends an EPS plot's drawing, and a PS plot's page that no further
// page follows. False on a read error.
template <typename Each>
bool eachbodyline(TextReader& in, const Layout& layout, Each each) {
    if (!in.seek(layout.bodyoffset)) return false;
    std::string_view piece;
    bool start = true, ended = false;
    while (in.next(kPassLimit, piece)) {
        if (ended && !ispagestart(piece)) break;
        ended = piece == kBodyEnd;
        if (ended && layout.kind == Kind::eps) break;
        const bool whole = start && piece.ends_with('\n');
        start = piece.ends_with('\n');
        if (whole && !ended && !each(piece)) break;
    }
    return !in.failed();
}

// True when the body holds a line that draws a hole, as far as it is read without a
// read error (failed() tells).
bool holdsholes(TextReader& in, const Layout& layout);

}  // namespace varnok
