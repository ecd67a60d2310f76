// The platform's file calls, in the few forms that reading the plots and writing the
// sorted one need: binary access, 64-bit offsets, file identity, unlinked temporary
// files, and an output that replaces the old one only once it is whole. One
// implementation per platform: file_posix.cpp, file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnok::os {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class Opened { ok, missing, denied, notregular, failed };

// Size and modification time of an open file: when they differ between two readings,
// the file changed in between.
struct Stamp {
    std::int64_t size = -1;
    std::int64_t mtime = 0;  // nanoseconds, or the platform's finest unit
    bool operator==(const Stamp&) const = default;
};

// Which file a name or handle stands for, hard links and symbolic links seen through.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

// Opens a regular file for reading only. A FIFO without a writer is refused at once,
// as is anything else that is no regular file (notregular).
Opened openread(const char* path, Handle& h);
bool stamp(Handle h, Stamp& s);
// Reads up to n bytes, retrying when interrupted: the count, 0 at the end, -1 on error.
std::int64_t readsome(Handle h, char* buf, std::size_t n);
bool seek(Handle h, std::int64_t offset);
// Writes all n bytes, retrying when interrupted; false on any failure.
bool writeall(Handle h, const char* data, std::size_t n);
void close(Handle h);

bool fileid(const char* path, FileId& id);
bool fileid(Handle h, FileId& id);

Handle standardoutput();
Handle standarderror();
// True for a terminal (a console on Windows), not for files, pipes or the null device.
bool isterminal(Handle h);

// Where the sorted plot goes. A regular file, new or existing, is written as a new file
// in its directory (symbolic links followed) that replaces it only on commit. Anything
// else (a FIFO, a device, standard output) is written in place as one stream.
struct Target {
    Handle handle = kNoHandle;
    bool stream = false;
    std::string path;      // the file that commit replaces (symbolic links followed)
    std::string tempname;  // the new file's name until commit, empty while it has none
};

// Opens the target of name; "-" is not special here.
bool opentarget(const char* name, Target& t);
// Standard output as a stream target.
Target standardtarget();
// Closes the new file and puts it in the old one's place, keeping the old file's
// permission bits (and owner and group where allowed); a stream is only closed.
// False when anything failed: then the new file is gone and the old one untouched.
bool committarget(Target& t);
// Closes and removes the new file; the old one stays as it was.
void discardtarget(Target& t);

// An unlinked temporary file in the target's directory (for a stream, the system's
// temporary directory), open for reading and writing; kNoHandle on failure.
Handle opentemp(const Target& t);
// Appends the whole content of src, from its start, to dst at its position; size gets
// the bytes appended. The same on every platform (append.cpp): a read and a write of a
// large buffer at a time, which measured faster on Linux than copying inside the kernel.
bool appendfile(Handle dst, Handle src, std::int64_t& size);
// Lets the system drop the pages it caches of the regular file at path; its content
// stays on disk. Nothing where the platform has no such call.
void dropcached(const std::string& path);
// Starts writing a range of a file's bytes to the disk, without waiting for it; nothing
// where the platform has no such call, or for anything but a regular file.
void startwriteback(Handle h, std::int64_t offset, std::int64_t length);

}  // namespace varnok::os
