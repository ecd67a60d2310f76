// The messages that stop a run, each shown in red and followed by "Operation terminated !".
#pragma once

#include <string_view>

namespace varnok {

inline constexpr std::string_view kNotFound = "File >%s< not found !";
inline constexpr std::string_view kNotRegular = "File >%s< is not a regular file !";
inline constexpr std::string_view kCannotRead = "Cannot read >%s< !";
inline constexpr std::string_view kCannotWrite = "Cannot write >%s< !";
inline constexpr std::string_view kNoDrawing = "No drawing found in >%s< !";
inline constexpr std::string_view kChanged = "File >%s< changed while it was read !";
inline constexpr std::string_view kIsInput = "Outputfile >%s< is an inputfile !";
inline constexpr std::string_view kStdoutTerminal = "Standard output is a terminal !";
inline constexpr std::string_view kDifferInKind = "Files >%s< and >%s< differ in kind (PS, EPS) !";
inline constexpr std::string_view kDifferInPages = "Files >%s< and >%s< differ in pages !";

// Shows what in red, its "%s" taking the names in turn, then "Operation terminated !".
void sayfailure(std::string_view what, std::string_view name = {}, std::string_view other = {});

}  // namespace varnok
