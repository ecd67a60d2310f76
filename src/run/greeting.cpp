// Banner and help text.
#include "run/greeting.h"

#include "console/conio.h"

namespace varnok {

// Shows the banner, help and usage hint on the console in set colours; banner rows get their line
// end here, help lines print as they stand.
void showbanner() {
    highvideo();
    textcolor(kLightBlue);
    for (std::string_view row : kBanner) {
        cprintf(row);
        cprintf("\n\r");
    }
    normvideo();
}

void showhelp() {
    textcolor(kLightGrey);
    for (std::string_view line : kHelp) cprintf(line);
    for (std::string_view line : kOptionsHelp) cprintf(line);
}

void usagehint() {
    textcolor(kLightGrey);
    cprintf(kUsageHint);
}

}  // namespace varnok
