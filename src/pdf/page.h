// What the PDF takes of the first plot's prolog (its title, %%BoundingBox, operator forms
// and page set-up), whether it can be drawn from, and each page's size and the PDF
// operators that put the drawing where Ghostscript puts the sorted PostScript's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/forms.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"
#include "sorting/textfile.h"

namespace varnok {

struct PdfSetup {
    Kind kind = Kind::ps;
    std::string title;
    std::optional<Box> boundingbox;
    drawing::PrologReader prolog;  // the operators' forms
    PageSetup page;                // as the plot's frame reads it
};

// Reads the prolog (everything before the body) for its title and operator forms, and
// takes the box and page set-up from its frame, as readframe read it; false on a read
// error.
bool readpdfsetup(TextReader& in, const Layout& layout, const PlotFrame& frame, PdfSetup& setup);

// The first definition that the PDF cannot draw by: an operator or EU defined otherwise
// than EAGLE does, a PS plot's SelectPage or page set-up value missing or not
// EAGLE's, an EPS plot without its %%BoundingBox; empty when there is none.
std::string undrawableform(const PdfSetup& setup);

struct PdfPage {
    double width = 0, height = 0;  // in points
    std::string setup;  // the operators that leave the page's coordinates as SelectPage does, in points
};

// The page of a PS plot's tile (its row and column), or of the EPS plot (its %%BoundingBox).
PdfPage pdfpage(const PdfSetup& setup, const PageStart& at);

}  // namespace varnok
