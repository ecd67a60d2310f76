// The space check: free space of the current directory's file system against the length
// of each input. Measuring both is the platform's (space_posix.cpp, space_win32.cpp).
#include "checks/checks.h"
#include "console/conio.h"

namespace varnok {

int checkspace(const char* inputfile1, const char* inputfile2, const FreeSpaceQuery& query) {
    const std::optional<std::int64_t> bytefrei = query();
    if (!bytefrei) {
        textcolor(kRed);
        cprintf("Cannot determine diskspace !\n\rOperation terminated !\n\r");
        return 0;
    }
    for (const char* inputfile : {inputfile1, inputfile2}) {
        if (*bytefrei <= filelaenge(inputfile)) {
            textcolor(kRed);
            cprintf("Not enough diskspace !\n\r");
            return 0;
        }
    }
    textcolor(kGreen);
    cprintf("Enough diskspace\n\r");
    return 1;
}

}  // namespace varnok
