// The messages that stop a run.
#include "console/messages.h"

#include "console/conio.h"

namespace varnok {

void sayfailure(std::string_view what, std::string_view name, std::string_view other) {
    textcolor(kRed);
    cprintf(what, name, other);
    cprintf("\n\rOperation terminated !\n\r");
}

}  // namespace varnok
