// The runs of -h, --help and --version that every platform holds to its own way of
// running VARNOK: the arguments and the text standard output must get.
#pragma once

#include <string>
#include <vector>

#include "support.h"

namespace varnok::test {

struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

inline void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

inline const std::string kOptionsOutput = "board-sorted.ps";  // an output name that must stay

inline std::vector<OptionCase> optioncases() {
    const std::string help = readfile(expectedfile("help-screen.txt"));
    const std::string version =
        "VARNOK 4.11\nSorts the PostScript plots of an EAGLE 4.11 board so that the drills show.\n";
    return {
        {"dash_h", {"-h"}, help},
        {"help", {"--help"}, help},
        {"help_before_file_names", {"--help", kFill, kNofill, kOptionsOutput}, help},
        {"version", {"--version"}, version},
        {"version_before_file_names", {"--version", kFill, kNofill, kOptionsOutput}, version},
    };
}

}  // namespace varnok::test
