// The space check: free space of the current directory's file system against the length
// of each input, both measured by the system layer (os/space.h).
#include "checks/checks.h"
#include "console/conio.h"
#include "console/messages.h"

namespace varnok {

int checkspace(const char* inputfile1, const char* inputfile2, const FreeSpaceQuery& query) {
    const std::optional<std::int64_t> bytefrei = query();
    if (!bytefrei) {
        sayfailure(kNoDiskspace);
        return 0;
    }
    for (const char* inputfile : {inputfile1, inputfile2}) {
        if (*bytefrei <= os::filelength(inputfile)) {
            sayfailure(kNotEnoughSpace);
            return 0;
        }
    }
    textcolor(kGreen);
    cprintf("Enough diskspace\n\r");
    return 1;
}

}  // namespace varnok
