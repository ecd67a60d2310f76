// The print aids' plan as PostScript lines in the sorted plot. Every page's drawing runs
// in the coordinates its page's setup left (after "gsave R C SelectPage", or behind an
// EPS prolog): there the drawing area is named VARNOK-x0 VARNOK-y0 VARNOK-x1 VARNOK-y1,
// the page matrix and the black are written on those names, and the hole operator is
// wrapped so that it caps the diameter, and for the negative draws the hole itself,
// black. For the spread every drawing operator is wrapped so that it draws its shape as
// aids/spread.h says, the ruler's lines drawn by the line operator unwrapped (VARNOK-eagle-l).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "aids/aidplan.h"
#include "sorting/prologframe.h"
#include "sorting/textfile.h"

namespace varnok {

// The lines written once behind the prolog, before the first page's drawing: the page on
// the paper asked for, the hole operator (as the prolog defines it) wrapped for the plan's
// hole paint and spread, the other drawing operators (operators: those the prolog defines
// in EAGLE's forms, whose arguments come in their order) for the spread, and the first
// page's lines.
std::string aidsetup(const drawing::AidPlan& plan, const std::optional<HoleOperator>& hole,
                     std::string_view operators = {});

// The lines written at the start of every page: the drawing area, the page matrix, the
// negative's black and the ruler.
std::string aidpage(const drawing::AidPlan& plan);

// With copies or both sides on the sheet: the lines that open copy (or side) k, its
// offset, its own mirror, black and registration marks, before its drawing, and the line
// that closes it after.
std::string copyopen(const drawing::AidPlan& plan, std::size_t k);
inline constexpr std::string_view kCopyClose = "grestore\n";

// An EPS plot's %%BoundingBox and %%HiResBoundingBox lines as the plan grows them; empty
// where it leaves them.
std::string boundingboxline(const drawing::AidPlan& plan);
std::string hiresboxline(const drawing::AidPlan& plan);

// An EPS plot put on a paper is a PostScript page: its first line, and the line that
// closes it; empty for any other.
std::string signatureline(const drawing::AidPlan& plan);
std::string paperclosing(const drawing::AidPlan& plan);

// Writes lines ("\n" after each) to the output, adding one to total per line.
void writelines(TextWriter& out, std::string_view lines, std::int64_t& total);

}  // namespace varnok
