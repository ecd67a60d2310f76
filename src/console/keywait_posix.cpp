// A POSIX program has no console window of its own to keep open (os/ownconsole.h): there
// is nothing to wait for.
#include "console/keywait.h"

namespace varnok {

char32_t waitforkey() { return 0; }

}  // namespace varnok
