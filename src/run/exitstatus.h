// The exit statuses of every run: done, failed, or a usage the program could not take.
#pragma once

namespace varnok {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace varnok
