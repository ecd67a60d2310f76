// What the space check measures: the free space of the file system the output is
// written to and the length of a file. One implementation per platform: space_posix.cpp,
// space_win32.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varnok::os {

// Free bytes of the file system holding directory ("" the current one) that this user
// may fill; none when unknown.
std::optional<std::int64_t> freespace(const std::string& directory);

// The directory whose file system takes the output and its held sections: the output's
// own; the system's temporary directory for standard output ("-") and for an output that
// is no regular file (a device, a pipe), whose held sections go there.
std::string outputdirectory(const char* outputfile);

// Length in bytes of a file, -1 when it cannot be opened.
std::int64_t filelength(const char* path);

}  // namespace varnok::os
