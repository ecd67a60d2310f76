// The runs of -h, --help and --version on every platform: the arguments and the text
// standard output must get, and how each platform runs VARNOK for them and sees the run
// (options_posix_test.cpp, options_win32_test.cpp).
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
    const std::string help = helpscreen();
    const std::string version =
        "VARNOK 4.11\nCopyright (C) 2026 The VARNOK developers\n"
        "License MIT: <https://opensource.org/licenses/MIT>\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    return {
        {"dash_h", {"-h"}, help},
        {"help", {"--help"}, help},
        {"help_before_file_names", {"--help", kFill, kNofill, kOptionsOutput}, help},
        {"version", {"--version"}, version},
        {"version_before_file_names", {"--version", kFill, kNofill, kOptionsOutput}, version},
        {"help_after_the_names", {kFill, kNofill, kOptionsOutput, "--help"}, help},
        {"help_among_the_names", {kFill, "--help", kOptionsOutput}, help},
        {"help_after_a_print_aid", {"--mirror", "--help", kFill, kNofill, kOptionsOutput}, help},
        {"version_after_four_names", {kFill, kNofill, kOptionsOutput, "more.ps", "--version"}, version},
    };
}

// A run of VARNOK for an option: its exit status, standard output, standard error, and
// what reached the terminal it ran on.
struct OptionRun {
    int status = -1;
    std::string out, err, terminal;
};

// Runs VARNOK in dir as the platform runs it to try its options: on POSIX with a
// controlling terminal, which it draws on when that is its standard error too
// (erroronterminal; else standard error is a pipe); standard output on stdoutpath when
// one is given.
OptionRun runoption(const std::string& dir, const std::vector<std::string>& args,
                    const char* stdoutpath = nullptr, bool erroronterminal = false);

// The plain text as standard output gets it on the platform (CR LF on Windows).
std::string asstdout(const std::string& text);

// Why the platform cannot show what "/?" draws on a terminal here; nullptr when it can.
const char* noterminal();

}  // namespace varnok::test
