// Outlines as the operators of a PDF content stream, in whole micrometres (ten plot
// units, well within the curves' tolerance, and a digit less to store): the path, then
// the width, cap, join and gray it is painted with, each written only where it changes.
// Strokes in one state share one path and one paint; a disc is a round-capped stroke of
// no length, which PDF paints as a filled circle; an upright rectangle is written as one.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/outline.h"

namespace varnok {

class ContentWriter {
public:
    // The state a page's drawing starts in, as the plot's page set-up leaves it: round
    // caps and joins, the gray given (0 black), on a page whose set-up left black set.
    void startpage(double gray = 0);
    // The gray the objects after are drawn in (PostScript's setgray).
    void setgray(double gray) { gray_ = gray; }
    // The cap and join that strokes take when they have none of their own
    // (PostScript's setlinecap, setlinejoin).
    void setcap(int cap) { plotcap_ = cap; }
    void setjoin(int join) { plotjoin_ = join; }
    // Appends the outline's operators to out.
    void draw(const drawing::Outline& o, std::string& out);
    // Appends a disc about c of the diameter (plot units) in the gray given.
    void disc(drawing::Point c, double diameter, double gray, std::string& out);
    // Appends a rectangle filled in the gray, in the content's coordinates as they stand.
    void fillrect(double x, double y, double w, double h, std::string& out);
    // Paints the strokes not yet painted: before anything else changes the content's state
    // (its coordinates, a page's end).
    void endpath(std::string& out);

private:
    void fillgray(double g, std::string& out);
    void strokewith(double gray, std::int64_t width, int cap, int join, std::string& out);
    bool rectangle(const drawing::Outline& o, std::string& out);

    double gray_ = 0;
    double fill_ = 0, stroke_ = 0;  // the grays written for filling and stroking
    std::int64_t width_ = -1;       // in the content's units; none written yet
    int cap_ = 1, join_ = 1;          // written
    int plotcap_ = 1, plotjoin_ = 1;  // as the plot set them
    bool stroking_ = false;           // a stroked path is open
};

// The plot units of one unit of the content.
inline constexpr double kUnitsPerNumber = 10;

// A length in plot units as the content's whole number ("-12", "300"), appended to out.
void appendnumber(std::string& out, double v);

}  // namespace varnok
