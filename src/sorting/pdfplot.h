// The sorted plot as PDF: the sorted PostScript read back line by line, each page's
// drawing objects written as the paths and paints of a PDF page, behind the print aids
// as their plan places them, the holes painted as it says (the drill aid's cap, the
// negative's black holes).
#pragma once

#include <cstdint>
#include <string>

#include "drawing/aidplan.h"
#include "os/file.h"
#include "sorting/pdffile.h"
#include "sorting/pdfpage.h"

namespace varnok {

struct PdfPlan {
    PdfSetup setup;
    drawing::AidPlan aids;
    PdfDocument document;
    std::int64_t drawingstart = 0;  // where the sorted PostScript's first page's drawing begins
                                    // (the aids' lines are not in it)
};

enum class PdfResult { ok, read, write, undrawable };

// Reads the sorted PostScript from ps, from drawingstart on, and writes the PDF to out.
// A line that is no drawing object the PDF can draw goes to line (undrawable).
PdfResult writepdf(os::Handle ps, const PdfPlan& plan, os::Handle out, std::string& line);

}  // namespace varnok
