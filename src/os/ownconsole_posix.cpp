// A POSIX program is started from a terminal or by another program, never with a window
// of its own that goes with it.
#include "os/ownconsole.h"

namespace varnok::os {

bool ownsconsole() { return false; }

}  // namespace varnok::os
