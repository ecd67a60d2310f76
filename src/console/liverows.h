// Count rows that run live on the console's screen, one per pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace varnok {

// Count rows that run live: each a label and a count, one below the other from where
// the cursor stood at liverowsstart. On a terminal the rows are shown at once and their
// counts rewritten in place at most 25 times a second (where a row fits its line);
// liverowsend leaves the screen as if each row had been written once with its final
// count as "%s%d\r" and "\n\r", and the cursor below them.
void liverowsstart();
// A row from now on; count is read at every refresh until liverowsend. A second count,
// where given, stands beside it from kSecondColumn on (written "%s%d", blanks up to the
// column, "%d\r").
inline constexpr int kSecondColumn = 41;
void liverowsadd(std::string_view label, const std::atomic<std::int64_t>* count,
                 const std::atomic<std::int64_t>* second = nullptr);
// Shows the counts when a refresh is due, and the screen anew when the terminal is owed
// it (resized, gone on after a stop), also before and after the rows; cheap otherwise.
void liverowstick();
void liverowsend();

}  // namespace varnok
