// The Unix options -h, --help and --version: answered as plain text on standard output,
// before any console is set up, so that their text can go through a pipe.
#pragma once

#include <optional>
#include <string>

namespace varnok {

// The help as the console screen shows it: the banner and the help text, one row a line.
std::string plainhelp();

// The version: "VARNOK 4.11" and what the program does.
std::string plainversion();

// When the first argument is -h, --help or --version, writes its text to standard output
// and returns the exit status (kExitOk, kExitFailed when the text could not be written);
// otherwise nothing.
std::optional<int> plainoption(int argc, const char* const* argv);

}  // namespace varnok
