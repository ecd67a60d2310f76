// The messages that stop a run.
#include "console/messages.h"

#include "console/conio.h"

namespace varnok {

void sayfailure(const StopMessage& what, std::string_view name, std::string_view other, std::string_view reason) {
    textcolor(kRed);
    cprintf(what.text, name, other);
    if (!reason.empty()) cprintf("\n\r%s", reason);
    cprintf(what.terminated ? "\n\rOperation terminated !\n\r" : "\n\r");
}

}  // namespace varnok
