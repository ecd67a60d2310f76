// Whether the program may start threads of its own. The one-thread build (the browser's,
// where a page opened from the disk can start none) takes the plain road everywhere.
#pragma once

namespace varnok::os {

#ifdef VARNOK_ONE_THREAD
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace varnok::os
