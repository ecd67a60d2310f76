// What the space check measures: the free space of the file system the output is
// written to and the length of a file. One implementation per platform: space_posix.cpp,
// space_win32.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varnok::os {

// Free bytes of the file system holding directory (or file; "" the current directory)
// that this user may fill; none when unknown.
std::optional<std::int64_t> freespace(const std::string& directory);

// Where the file system that takes the output and its held sections is measured: an
// existing output file itself (on POSIX, by whatever name: a link, /dev/fd/1), else the
// output's directory; the system's temporary directory for standard output ("-") and for
// an output that is no regular file (a device, a pipe), whose held sections go there.
std::string outputdirectory(const char* outputfile);

// Length in bytes of a file, -1 when it cannot be opened.
std::int64_t filelength(const char* path);

}  // namespace varnok::os
