// The command line read: the file names, the print aids, and what is asked instead of a
// run (help, version, or a usage error). Options may stand anywhere among the names; "--"
// ends them, and "-" alone is a name. Two plots dropped on a program with a console of its
// own are a run too, whose output is named after the first plot.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "aids/options.h"
#include "console/messages.h"
#include "run/pngoptions.h"

namespace varnok {

struct CommandLine {
    enum class Ask {
        run,        // sort the three names, or the five of both sides
        help,       // "/?": the help on the console
        plainhelp,  // -h, --help: the help as plain text on standard output
        version,    // --version
        usage,      // no arguments: the help, exit status 2
        names,      // arguments, but neither three names nor five: how many, the help, exit status 2
        bad,        // a bad option: its message and where the usage is, exit status 2
    };
    Ask ask = Ask::run;
    std::vector<const char*> names;
    PrintAids aids;
    bool pdf = false;  // --pdf given, or the output's name ends in ".pdf" in any case
    PngOptions png;    // a PNG asked for, and its resolution and canvas
    std::array<std::string, kAids> given;  // each aid's option as given, by Aid; empty when not
    std::array<std::string, kAids> values;  // what the screen shows of each aid's value
    const StopMessage* bad = nullptr;   // for Ask::bad, with the argument it names
    std::string badarg;
    std::string badother;  // and what to write instead, where the message says it
    std::string dropped;   // the output of two dropped plots, beside the first; else empty
    const char* drillfile = nullptr;  // --drill-file's NAME; none without it
    std::string copiesgiven, gapgiven, papergiven;  // --copies, --gap and --paper as given
    std::string gapshown, papershown;               // what the screen shows of the gap and paper

    // The file to write: the last name (the third, or the fifth of both sides), or the
    // dropped plots' output.
    const char* outputfile() const { return dropped.empty() ? names[aids.bothsides ? 4 : 2] : dropped.c_str(); }
};

// ownsconsole: the program has a console window of its own (os/ownconsole.h), which
// makes two names a run.
CommandLine readcommandline(int argc, const char* const* argv, bool ownsconsole = false);

// The output of two dropped plots: the first's name with "-sorted" before its extension
// (board-fill.ps gives board-fill-sorted.ps), ".ps" where it has none, ".pdf" for a PDF,
// ".png" for a PNG.
std::string sortedname(std::string_view first, bool pdf, bool png = false);

// The line that names the aids in use: "Print aids: drill aid 0.3mm, mirror, spread 0.05mm";
// empty where none is (both sides alone).
std::string aidsline(const CommandLine& command);

}  // namespace varnok
