// The search for the line that ends a prolog, whole lines at a time from a line start
// (plotformat.cpp), and its two halves at once for a large plot (prologscan_halves.cpp).
#pragma once

#include <cstdint>

#include "sorting/textfile.h"

namespace varnok {

enum class Scan { found, limit, ended };

// From a line start on: whether a line ends a prolog, and where it ends (found), before
// the data ends (ended) and before a whole line ends at or past limit.
Scan scanlines(TextReader& in, std::int64_t limit, std::int64_t& after);

// The least rest of a plot that is read in two halves.
inline constexpr std::int64_t kHalves = std::int64_t{8} << 20;

// As scanlines to the end, with the second half of the rest read at once by a reader of
// its own on a thread of its own: whether a line ends a prolog, and where.
bool findprologendinhalves(TextReader& in, std::int64_t& after);

}  // namespace varnok
