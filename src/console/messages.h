// The messages that stop a run, each shown in red and, but for the one on too little
// space, followed by "Operation terminated !".
#pragma once

#include <string_view>

namespace varnok {

struct StopMessage {
    std::string_view text;  // its "%s" take the names in turn
    bool terminated = true;  // "Operation terminated !" follows
};

inline constexpr StopMessage kNoDiskspace{"Cannot determine diskspace !"};
inline constexpr StopMessage kNotEnoughSpace{"Not enough diskspace !", false};
inline constexpr StopMessage kNotFound{"File >%s< not found !"};
inline constexpr StopMessage kNotRegular{"File >%s< is not a regular file !"};
inline constexpr StopMessage kNoEagle{"No EAGLE - Postcript - File !"};
inline constexpr StopMessage kCannotRead{"Cannot read >%s< !"};
inline constexpr StopMessage kCannotWrite{"Cannot write >%s< !"};
inline constexpr StopMessage kNoDrawing{"No drawing found in >%s< !"};
inline constexpr StopMessage kChanged{"File >%s< changed while it was read !"};
inline constexpr StopMessage kIsInput{"Outputfile >%s< is an inputfile !"};
inline constexpr StopMessage kStdoutTerminal{"Standard output is a terminal !"};
inline constexpr StopMessage kDifferInKind{"Files >%s< and >%s< differ in kind (PS, EPS) !"};
inline constexpr StopMessage kDifferInPages{"Files >%s< and >%s< differ in pages !"};

// Shows a stop message in red, its "%s" taking the names in turn.
void sayfailure(const StopMessage& what, std::string_view name = {}, std::string_view other = {});

}  // namespace varnok
