// One page's drawing as PDF content, a line of the sorted plot at a time: the page's
// set-up and the print aids first, then each drawing object as its path and paint. A copy
// taken after the aids draws a run of the page's lines on its own, from the state the
// page's lines before it left (see sink.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "aids/aidplan.h"
#include "drawing/outline.h"
#include "drawing/shape.h"
#include "drawing/stateline.h"
#include "pdf/content.h"
#include "pdf/file.h"
#include "pdf/page.h"

namespace varnok {

struct PdfPlan {
    PdfSetup setup;
    drawing::AidPlan aids;
    PdfDocument document;
};

using drawing::readstate;
using drawing::StateLine;

class PageWriter {
public:
    explicit PageWriter(const PdfPlan& plan);  // plan must outlive the writer

    // Starts a page (row and column of a tile; {} for the first): its set-up and the
    // aids, in the content; returns its size.
    PdfPage begin(const PageStart& at);
    // On a sheet of copies: opens copy k of the plan's sheet ("q", its offset, its mirror
    // and black), to be closed by "Q" after its drawing.
    void begincopy(std::size_t k);
    // Draws a line that is a drawing object of the prolog, sets the gray, cap or join or
    // is a comment; false for any other.
    bool draw(std::string_view line);
    // Takes a state line's effect on what follows without writing anything.
    void follow(const StateLine& s);
    // The content written so far, its strokes painted; the writer goes on empty.
    std::string take();
    // Writes the content on into buffer (emptied), whose storage it keeps.
    void use(std::string buffer) {
        content_ = std::move(buffer);
        content_.clear();
    }
    // Appends bytes to the content as they stand.
    void put(std::string_view bytes) { content_ += bytes; }

private:
    void units(bool plot);
    void setgray(double gray);
    void translate(double x, double y);
    void scale(double x, double y);
    void drawaids();
    void copyaids(drawing::Mirror mirror);
    bool drawshape(const drawing::Shape& shape);
    bool paint(const drawing::Shape& shape);
    bool disc(const drawing::Shape& shape);
    bool state(std::string_view line);

    const PdfPlan* plan_;
    ContentWriter writer_;
    drawing::Outline outline_;
    std::string content_;
    double gray_ = 0;
    bool units_ = false;   // the content's coordinates are its units, not points
    bool shaped_ = false;  // the plan draws shapes otherwise than they stand (aids/spread.h)
    std::array<bool, 256> eagle_{};  // the operators the prolog defines as EAGLE does
};

}  // namespace varnok
