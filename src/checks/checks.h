// What is made sure of before anything is written: room on the file system, two
// PostScript inputs that hold a drawing, and an output that is none of the inputs.
// Each check shows its own messages and returns 1 to go on, 0 to stop the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace varnok {

// Free bytes of the file system holding the current directory; none when unknown.
std::optional<std::int64_t> currentfreespace();

// Length in bytes of a file, -1 when it cannot be opened.
std::int64_t filelaenge(const char* path);

using FreeSpaceQuery = std::function<std::optional<std::int64_t>()>;

// 1 when the free space is strictly greater than each input's length on its own.
int checkspace(const char* inputfile1, const char* inputfile2,
               const FreeSpaceQuery& query = currentfreespace);

// 1 when the file opens for reading, is a regular file and its first line begins with
// the PostScript signature.
int checkeagle(const char* inputfile);

// 1 when the file has a prolog that ends in the line "gsave 0 0 SelectPage";
// bodyoffset then gets the disk offset where its body begins.
int checkprolog(const char* inputfile, std::int64_t& bodyoffset);

// 1 unless outputfile is the same file as one of the inputs.
int checkoutput(const char* outputfile, const char* inputfile1, const char* inputfile2);

}  // namespace varnok
