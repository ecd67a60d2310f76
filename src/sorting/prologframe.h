// What the print aids and the PDF need of the first plot's prolog: the definition of its
// hole operator, its title, its bounding boxes and its page set-up, read from it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/page.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

// The hole operator h as the prolog defines it: how many arguments it takes, which of
// them (0 the first) are the centre and the diameter, and the name that turns plot units
// into points ("EU").
struct HoleOperator {
    int args = 0;
    int x = -1, y = -1, d = -1;
    std::string unit;
};

using drawing::Box;
using drawing::PageSetup;

// What the aids and the PDF need of the first plot's prolog.
struct PlotFrame {
    std::optional<HoleOperator> hole;
    std::string title;               // its first %%Title, blanks around it dropped
    std::optional<Box> boundingbox;  // its %%BoundingBox, in points of the page
    std::optional<Box> hiresbox;     // its %%HiResBoundingBox
    PageSetup page;                  // what it defines of the page set-up, in points
};

using PrologLine = std::function<void(std::string_view)>;

// Reads the prolog (everything before the body) for the frame, each line also handed to
// also where given, for another reader of the prolog in the same pass; false on a read
// error.
bool readframe(TextReader& in, const Layout& layout, PlotFrame& frame, const PrologLine& also = {});

// Calls take for every line of the prolog (everything before the body), without its line
// end, a line longer than 4096 characters cut there; false on a read error.
bool eachprologline(TextReader& in, const Layout& layout, const PrologLine& take);

}  // namespace varnok
