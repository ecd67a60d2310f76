// A pass's lines taken many at a time: the letter, the mark and a Ctrl-Z are sought 64
// bytes at a time as bit masks; the lines that hold none of them are passed over, and each
// other line is read off the masks of the bytes around it and copied without a scan of
// its own and without a branch on whether it is taken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnok {

// What walklines did, and why it stopped.
struct Walk {
    enum class Stop {
        line,     // before a line it does not take so, or at the end of the bytes
        room,     // the output has less than kWalkRoom left
        bodyend,  // behind the body's end
    };
    std::size_t read = 0;     // bytes of whole lines gone through
    std::size_t written = 0;  // bytes written to the output
    std::int64_t taken = 0;   // lines written
    Stop stop = Stop::line;
};

// The longest line walklines takes, line end included, and the room it needs for one.
inline constexpr std::size_t kWalkLine = 64;
inline constexpr std::size_t kWalkRoom = kWalkLine + 2;

// Goes through the lines at the start of in[0, n) as a pass does with the limit: each
// line that holds letter and is no comment is written to out (of `room` bytes), ending in
// CR LF; lines that hold neither letter nor mark are passed over. It stops behind the
// body's end, before a line that holds either byte and that it cannot take so (one not
// whole in the bytes, longer than kWalkLine or the limit, or holding a CR that ends no
// line), and before a line that holds a Ctrl-Z, which ends the data. mark is a byte that
// the body's end holds. in has kScanSlack readable bytes after n. AVX2 is used where the
// machine has it.
Walk walklines(const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
               std::size_t limit);
// The same without AVX2, as on a machine that lacks it.
Walk walklinesportable(const char* in, std::size_t n, char* out, std::size_t room, char letter,
                       char mark, std::size_t limit);

}  // namespace varnok
