// The PNG's options as the command line gives them: --png, --dpi=N and --canvas=WxH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/messages.h"

namespace varnok {

struct PngOptions {
    bool asked = false;  // --png given, or the output's name ends in ".png" in any case
    bool flag = false;   // --png given
    double dpi = 1200;
    std::optional<std::int64_t> width, height;  // --canvas's pixels
    std::string dpigiven, canvasgiven;          // each option as given; empty when not
    std::string dpishown;                       // --dpi's value as the screen shows it
};

// Reads argv[i] when it is one of the PNG's options (false where it is none), into bad
// the message of a bad one; an option with a value but no "=" takes the next argument
// (i then moves on to it).
bool pngoption(PngOptions& png, int argc, const char* const* argv, int& i, const StopMessage*& bad);

// The resolution as the screen shows it: "1200", "635", "1016.5".
std::string dpitext(double dpi);

}  // namespace varnok
