// The options -h, --help and --version: answered as plain text on standard output,
// before any console is set up, so that their text can go through a pipe.
#pragma once

#include <string>

namespace varnok {

// The help as the console screen shows it: the banner and the help text, one row a line.
std::string plainhelp();

// The version as GNU tools give it: name and version, copyright, licence, no warranty.
std::string plainversion();

// Writes the help (version false) or the version to standard output and returns the exit
// status: kExitOk, or kExitFailed when the text could not be written or standard output
// was closed at start, which standard error then says.
int plainoption(bool version);

}  // namespace varnok
