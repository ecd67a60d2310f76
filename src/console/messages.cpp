// The messages that stop a run.
#include "console/messages.h"

#include "console/conio.h"

namespace varnok {

void sayfailure(const StopMessage& what, std::string_view name, std::string_view other) {
    textcolor(kRed);
    cprintf(what.text, name, other);
    cprintf(what.terminated ? "\n\rOperation terminated !\n\r" : "\n\r");
}

}  // namespace varnok
