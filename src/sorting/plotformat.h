// How a plot file is laid out, as far as sorting needs to know: the fixed lines and read
// limits, the two kinds of plot (PS with pages, EPS), and where a plot's body begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sorting/textfile.h"

namespace varnok {

inline constexpr std::string_view kPrologEnd = "gsave 0 0 SelectPage\n";  // enddef
inline constexpr std::string_view kBodyEnd = "showpage grestore\n";       // endzeile
inline constexpr std::size_t kPrologLimit = 79;  // characters per read in the prolog
inline constexpr std::size_t kPassLimit = 159;   // characters per read in a body

// A PS plot has a prolog that ends in kPrologEnd and one page or more, each ending in
// kBodyEnd; an EPS plot has none of them, and its drawing starts at its first drawing line.
enum class Kind { ps, eps };

struct Layout {
    Kind kind = Kind::ps;
    std::int64_t bodyoffset = 0;  // disk offset where the first page's body begins
};

// "gsave R C SelectPage\n", R and C whole numbers: the first line of a further page.
bool ispagestart(std::string_view piece);

// A further page's row and column as PostScript takes them: a whole number too large for
// an integer is a real.
struct PageStart {
    double row = 0, column = 0;
};
// The page of a line "gsave R C SelectPage", its line end optional; none for any other.
std::optional<PageStart> readpagestart(std::string_view line);

// Numbers (an optional minus sign, digits, and a decimal point with digits after it or
// none, as in "-90.5") separated by single spaces,
// then a space, one operator letter and the line end: "0 0 580000 0 0 l\n".
bool isdrawingline(std::string_view piece);

// Reads the plot from its start for its kind and body offset: a PS plot when a prolog
// piece is kPrologEnd, else an EPS plot when a piece is a drawing line. False when it
// has neither (or on a read error).
bool findlayout(TextReader& in, Layout& layout);

}  // namespace varnok
