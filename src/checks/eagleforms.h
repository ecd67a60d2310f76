// The forms a prolog takes that a PDF is made of: its start, its definitions, its page
// set-up and its first page, as PostScript tokens, "#" standing for a number of the page
// set-up (eagleforms.cpp holds the definitions).
#pragma once

#include <span>
#include <string_view>

namespace varnok {

struct KnownDefinition {
    std::string_view name;
    std::string_view needs;  // a definition its body calls, none when empty
    std::string_view body;
};

extern const std::span<const KnownDefinition> kKnownDefinitions;

// The unit and the line style, first in every prolog.
inline constexpr std::string_view kPrologStart[] = {"/EU { 254 div 0.072 mul } def", "/inch { 72 mul } def",
                                                    "1 setlinecap", "1 setlinejoin"};

// The drawing operators and the octagon's helper: defined each at most once, in any order.
inline constexpr std::string_view kOperatorNames[] = {"l", "a", "b", "c", "s", "o", "p", "h", "edge"};

// The page set-up of a PS plot: the drawing's extents, the printable area, whether the
// drawing is turned; then the optional AbortMessage and SelectPage, both definitions.
inline constexpr std::string_view kPageSetup[] = {
    "/MinDrawX # EU def",     "/MinDrawY # EU def",    "/MaxDrawX # EU def",     "/MaxDrawY # EU def",
    "/LeftMargin # inch def", "/BotMargin # inch def", "/PageWidth # inch def", "/PageHeight # inch def",
    "/RotateDrawing # 0 ne def"};

// The first page selected, the prolog's last line in a PS plot.
inline constexpr std::string_view kFirstPage = "gsave # # SelectPage";

}  // namespace varnok
