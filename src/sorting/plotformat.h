// The fixed lines and read limits by which a plot file is known, and the messages that
// report a plot file that cannot be used.
#pragma once

#include <cstddef>
#include <string_view>

#include "sorting/textfile.h"

namespace varnok {

inline constexpr std::string_view kPrologEnd = "gsave 0 0 SelectPage\n";  // enddef
inline constexpr std::string_view kBodyEnd = "showpage grestore\n";       // endzeile
inline constexpr std::string_view kBodyEndCrLf = "showpage grestore\r\n";  // as it stands on disk
inline constexpr std::size_t kPrologLimit = 79;  // characters per read in the prolog
inline constexpr std::size_t kPassLimit = 159;   // characters per read in a pass

inline constexpr std::string_view kNotFound = "File >%s< not found !\n\rOperation terminated !\n\r";
inline constexpr std::string_view kCannotRead = "Cannot read >%s< !\n\rOperation terminated !\n\r";
inline constexpr std::string_view kCannotWrite = "Cannot write >%s< !\n\rOperation terminated !\n\r";
inline constexpr std::string_view kNoDrawing =
    "No drawing found in >%s< !\n\rOperation terminated !\n\r";

// Shows a failure message in red, with the file name it is about.
void sayfailure(std::string_view format, std::string_view name);

// Reads the prolog from the reader's position, handing every piece to onpiece, up to
// and including the line that ends it. True when that line was found; false at the end
// of the file or when onpiece returns false.
template <class OnPiece>
bool readprolog(TextReader& in, OnPiece&& onpiece) {
    std::string_view piece;
    while (in.next(kPrologLimit, piece)) {
        if (!onpiece(piece)) return false;
        if (piece == kPrologEnd) return true;
    }
    return false;
}

}  // namespace varnok
