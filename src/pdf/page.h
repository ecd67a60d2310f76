// What the PDF takes of the first plot's prolog (its title, %%BoundingBox, drawing
// operators and page set-up), and each page's size and the PDF operators that put the
// drawing where Ghostscript puts the sorted PostScript's.
#pragma once

#include <optional>
#include <string>

#include "sorting/plotformat.h"
#include "sorting/prologframe.h"

namespace varnok {

// As the plot's frame reads it, once its prolog is held to EAGLE's forms.
struct PdfSetup {
    Kind kind = Kind::ps;
    std::string title;
    std::optional<Box> boundingbox;
    PageSetup page;
    std::string operators;  // the letters of the drawing operators the prolog defines
};

struct PdfPage {
    double width = 0, height = 0;  // in points
    std::string setup;  // the operators that leave the page's coordinates as SelectPage does, in points
};

// The page of a PS plot's tile (its row and column), or of the EPS plot (its %%BoundingBox).
PdfPage pdfpage(const PdfSetup& setup, const PageStart& at);

}  // namespace varnok
