// Numbers written as text, without the locale and never with an exponent, in the form
// each caller chooses: whole numbers (plot units, counts, offsets) or decimals to a given
// number of places, trailing zeros dropped (PostScript's to six, PDF's as each operator
// needs).
#pragma once

#include <cstdint>
#include <string>

namespace varnok::drawing {

// Writes n ("-12", "300") at `at`, which has room for 20 characters; returns its end.
char* writewhole(char* at, std::int64_t n);
// Appends n.
void appendwhole(std::string& out, std::int64_t n);
// Appends v rounded to a whole number, halves away from zero; past ±9e18 the nearest of those.
void appendrounded(std::string& out, double v);
// Appends v rounded to at most `places` decimals (halves away from zero), without
// trailing zeros or a trailing point, and 0 for what rounds to zero ("0.5", "-3", "0").
// A number too large for all of them keeps the places a 64-bit integer holds.
void appenddecimal(std::string& out, double v, int places);

std::string whole(std::int64_t n);
std::string decimal(double v, int places);

// The places of the aids' PostScript lines, in which the plan's lengths are stated.
inline constexpr int kPostScriptPlaces = 6;

}  // namespace varnok::drawing
