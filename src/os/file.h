// The platform's file calls, in the few forms that reading the plots and writing the
// sorted one need: binary access, 64-bit offsets, file identity, unlinked temporary
// files, and an output that replaces the old one only once it is whole. One
// implementation per platform: file_posix.cpp, file_win32.cpp.
//
// The output's states (Target), and the call that moves it on:
//
//   opentarget --> [open: a new file of no name, or of a hidden name] --committarget-->
//                    |   the old file's permission bits given it, flushed to the disk,
//                    |   named (a hidden name, if it has none yet)
//                    v
//                  [named: .VARNOK-new-XXXXXX beside the old output]
//                    |   closed, renamed onto the output, the directory flushed to the disk
//                    v
//                  [committed: the output is the new file, on the disk]
//
//   discardtarget, a failure on the way, or a terminating signal, from [open] or [named]:
//                  [gone: the new file unlinked; the old output as it was]
//
//   A stream (a FIFO, a device, standard output; an existing output written in place)
//   has no new file: opentarget --> [stream] --committarget: flushed, closed--> [committed].
//
// The new file's names are made, renamed and removed relative to the directory itself,
// held open from opentarget on (POSIX), so that they go with the directory wherever it is
// moved, and a directory path near the system's limit takes them as any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnok::os {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class Opened { ok, missing, denied, notregular, failed };

// Size, modification time and status-change time of an open file: when they differ
// between two readings, the file changed in between. The status-change time cannot be
// set back, so a file rewritten with its size and modification time restored shows too.
struct Stamp {
    std::int64_t size = -1;
    std::int64_t mtime = 0;  // nanoseconds, or the platform's finest unit
    std::int64_t ctime = 0;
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
// Reads all n bytes at offset, without moving the handle's position, so that threads may
// read one file at once; false on an error or an end before them.
bool readat(Handle h, std::int64_t offset, char* buf, std::size_t n);
// Writes all n bytes, retrying when interrupted; false on any failure.
bool writeall(Handle h, const char* data, std::size_t n);
// Writes a text for a person, whose lines end in "\n", with the line ends of the
// platform's texts: as it stands on POSIX, CR LF on Windows.
bool writetext(Handle h, std::string_view text);
void close(Handle h);

bool fileid(const char* path, FileId& id);
bool fileid(Handle h, FileId& id);
// Whether two names stand for one file: the same file where either exists, else the same
// path once made absolute with its existing folders seen through (samefile.cpp).
bool samefile(const char* a, const char* b);

// Opens the null device on standard input, output and error where they are closed, so
// that no file the program opens takes their place. Called first thing; an output that
// was closed stays unwritable (standardtarget, opentarget). On POSIX a file grown past
// the size limit fails its write instead of ending the program (SIGXFSZ ignored). In the
// browser it also sets the usual umask, which that file system lacks.
void openstandard();

Handle standardoutput();
Handle standarderror();
// True for a terminal (a console on Windows), not for files, pipes or the null device.
bool isterminal(Handle h);

// What an output is, besides a file the plot may go into: a terminal, or the file or
// stream that standard input reads or standard error writes (the screen), by whatever
// name. The null device is none of them: anything may go into it.
enum class Clash { none, terminal, standardinput, standarderror };
Clash outputclash(const char* name);
// The same for standard output as the output.
Clash standardoutputclash();

// Where the sorted plot goes. A regular file, new or existing, is written as a new file
// in its directory (symbolic links followed) that replaces it only on commit. Anything
// else (a FIFO, a device, standard output) is written in place as one stream, and so is
// the file of standard output when the name is that file (/dev/stdout, or the file it is
// redirected to): through that descriptor, so that an appending redirection keeps what
// was there. An existing output in a directory where no new file can be made is written
// in place as well, if it may be written.
struct Target {
    Handle handle = kNoHandle;
    bool stream = false;
    std::string path;      // the file that commit replaces (symbolic links followed)
    Handle directory = kNoHandle;  // path's directory, open until commit (POSIX)
    std::string tempname;  // the new file's hidden name (on POSIX, in that directory); empty while none
    int unflushed = 0;     // after a commit: the system's code of a failed flush of the directory
};

// Opens the target of name; "-" is not special here. A file's name is walked once, each
// directory opened without following a link and each link checked on itself before it is
// followed, so that the directory held is the one checked, whatever is renamed meanwhile.
// Refused (false), with nothing made anywhere: a loop of symbolic links; a link in a
// sticky world-writable directory that is neither this user's nor the directory's
// owner's, as the kernel's protected links refuse it; an existing output that this user
// may not write, or whose directory would refuse to let it be replaced.
bool opentarget(const char* name, Target& t);
// Standard output as a stream target; false when it was closed at start.
bool standardtarget(Target& t);
// The target an output's name gives: standard output for "-", else the file.
inline bool openoutput(const char* name, Target& t) {
    return name[0] == '-' && name[1] == '\0' ? standardtarget(t) : opentarget(name, t);
}
// Flushes the new file to the disk and puts it in the old one's place, keeping the old
// file's permission bits (and owner and group where allowed), then flushes the directory;
// a stream is flushed (where it is a file) and closed. False when anything failed: then
// the new file is gone and the old one untouched. True with t.unflushed set when only the
// flush of the directory failed, after the rename: the new file is in place, but a power
// cut may yet lose the rename.
bool committarget(Target& t);
// Flushes what was written to the disk ahead of the commit, which then can hardly fail:
// for a file written beside another, committed after it. True where there is nothing to
// flush (a pipe, a device).
bool flushtarget(const Target& t);
// Closes and removes the new file; the old one stays as it was.
void discardtarget(Target& t);

// Where the temporary files of a target go: its directory, or for a stream the system's
// temporary directory.
std::string tempdirectory(const Target& t);
// An unlinked temporary file in tempdirectory(t), open for reading and writing;
// kNoHandle on failure.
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
