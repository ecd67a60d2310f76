// The PDF's pages: their size, and the drawing placed on them as the plot's SelectPage
// places it under Ghostscript (clipped to the page's margins, moved to its tile, turned
// when the prolog rotates the drawing).
#include "pdf/page.h"
#include "sorting/prologframe.h"

#include <algorithm>
#include <cmath>

#include "drawing/decimal.h"

namespace varnok {

namespace {

// A PostScript transformation [a b c d e f]: (x, y) goes to (a x + c y + e, b x + d y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// Points to a millionth, as the aids' PostScript states its lengths.
std::string number(double v) { return drawing::decimal(v, drawing::kPostScriptPlaces); }

// Writes the matrix as the PDF's cm, which applies it as PostScript's concat does.
void cm(std::string& out, const Matrix& m) {
    out += number(m.a) + " " + number(m.b) + " " + number(m.c) + " " + number(m.d) + " " + number(m.e) + " " +
           number(m.f) + " cm\n";
}

Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }

std::string rectangle(double x0, double y0, double x1, double y1) {
    return number(x0) + " " + number(y0) + " " + number(x1 - x0) + " " + number(y1 - y0) + " re";
}

}  // namespace

PdfPage pdfpage(const PdfSetup& setup, const PageStart& at) {
    PdfPage page;
    if (setup.kind == Kind::eps) {
        const Box b = *setup.boundingbox;
        page.width = b.x1 - b.x0;
        page.height = b.y1 - b.y0;
        cm(page.setup, translate(-b.x0, -b.y0));
    } else {
        const PageSetup& p = setup.page;
        const double left = p.leftmargin.value_or(0), bottom = p.botmargin.value_or(0);
        const double width = p.pagewidth.value_or(0), height = p.pageheight.value_or(0);
        page.width = setup.boundingbox ? setup.boundingbox->x1 : 2 * left + width;
        page.height = setup.boundingbox ? setup.boundingbox->y1 : 2 * bottom + height;
        // SelectPage where the machine cannot tell its media size, as under Ghostscript.
        page.setup += rectangle(left, bottom, left + width, bottom + height) + " W n\n";
        cm(page.setup, translate(left, bottom));
        // A tile past a billion points shows none of the drawing, whose content is held
        // well within that; the numbers stay ones a PDF reader takes.
        constexpr double kFar = 1e9;
        const double r = std::min(at.row, kFar / std::max(1.0, width + height));
        const double c = std::min(at.column, kFar / std::max(1.0, width + height));
        if (p.rotate) {
            cm(page.setup, translate(0, height));
            cm(page.setup, {0, -1, 1, 0, 0, 0});
            cm(page.setup, translate(-height * c, -width * r));
        } else {
            cm(page.setup, translate(-width * c, -height * r));
        }
        const Box extents = p.extents.value_or(Box{});
        cm(page.setup, translate(-extents.x0, -extents.y0));
    }
    page.setup += "1 J 1 j\n";
    return page;
}

}  // namespace varnok
