// What the space check measures: the free space of the current directory's file system
// and the length of a file. One implementation per platform: space_posix.cpp,
// space_win32.cpp.
#pragma once

#include <cstdint>
#include <optional>

namespace varnok::os {

// Free bytes of the file system holding the current directory that this user may fill;
// none when unknown.
std::optional<std::int64_t> freespace();

// Length in bytes of a file, -1 when it cannot be opened.
std::int64_t filelength(const char* path);

}  // namespace varnok::os
