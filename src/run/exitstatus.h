// The exit statuses of every run: done, failed, a usage the program could not take, or
// the plot in place but its directory not flushed.
#pragma once

namespace varnok {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotOnDisk = 3;  // the plot in place, its directory not flushed

}  // namespace varnok
