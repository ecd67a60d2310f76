// The space check: free space of the file system the output is written to against the
// length of each input, both measured by the system layer (os/space.h).
#include "checks/checks.h"
#include "console/conio.h"
#include "console/messages.h"
#include "os/error.h"
#include "os/file.h"

namespace varnok {

int checkspace(const char* inputfile1, const char* inputfile2, const char* outputfile,
               const FreeSpaceQuery& query) {
    const std::string directory = os::outputdirectory(outputfile);
    const std::optional<std::int64_t> freebytes = query(directory);
    if (!freebytes) {
        // No directory there: the output cannot be written, which says more than the space,
        // with the system's reason.
        os::FileId id;
        os::clearerror();
        if (!os::fileid(directory.c_str(), id)) {
            sayfailure(kCannotWrite, outputfile, {}, os::errortext(os::lasterror()));
        } else {
            sayfailure(kNoDiskspace);
        }
        return 0;
    }
    for (const char* inputfile : {inputfile1, inputfile2}) {
        if (*freebytes <= os::filelength(inputfile)) {
            sayfailure(kNotEnoughSpace);
            return 0;
        }
    }
    textcolor(kGreen);
    cprintf("Enough diskspace\n\r");
    return 1;
}

}  // namespace varnok
