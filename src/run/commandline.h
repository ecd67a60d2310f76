// The command line read: the file names, the print aids, and what is asked instead of a
// run (help, version, or a usage error). Options may stand anywhere among the names; "--"
// ends them, and "-" alone is a name.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/messages.h"
#include "sorting/printaids.h"

namespace varnok {

inline constexpr StopMessage kUnknownOption{"Unknown option >%s< !", false};
inline constexpr StopMessage kNeedsValue{"Option >%s< needs a value !", false};
inline constexpr StopMessage kTakesNoValue{"Option >%s< takes no value !", false};
inline constexpr StopMessage kBadValue{"Option >%s< has a bad value !", false};
inline constexpr StopMessage kGivenTwice{"Option >%s< given twice !", false};
inline constexpr StopMessage kDrillRange{"Option >%s< out of range: SIZE from 0.05mm to 2mm !", false};
inline constexpr StopMessage kScaleRange{"Option >%s< out of range: each factor from 0.9 to 1.1 !", false};
inline constexpr StopMessage kNoHoleOperator{"Option >%s< needs a hole operator h, >%s< has none !", false};
inline constexpr StopMessage kNoDrawingArea{"Option >%s< needs a drawing area, >%s< has none !", false};

struct CommandLine {
    enum class Ask {
        run,        // sort the three names
        help,       // "/?": the help on the console
        plainhelp,  // -h, --help: the help as plain text on standard output
        version,    // --version
        usage,      // not three names: the help, exit status 2
        bad,        // a bad option: its message and the help, exit status 2
    };
    Ask ask = Ask::run;
    std::vector<const char*> names;
    PrintAids aids;
    std::array<std::string, 4> given;  // each aid's option as given, by Aid; empty when not
    std::array<std::string, 4> values;  // what the screen shows of each aid's value
    const StopMessage* bad = nullptr;   // for Ask::bad, with the argument it names
    std::string badarg;
};

CommandLine readcommandline(int argc, const char* const* argv);

// The line that names the aids in use: "Print aids: drill aid 0.3mm, mirror".
std::string aidsline(const CommandLine& command);

}  // namespace varnok
