// The PostScript signature on an input's first line.
#include <string_view>

#include "checks/checks.h"
#include "console/conio.h"
#include "console/messages.h"

namespace varnok {

namespace {
constexpr std::string_view kSignature = "%!PS-Adobe";
constexpr std::size_t kCompared = 9;       // only "%!PS-Adob" is compared
constexpr std::size_t kFirstLineLimit = 43;
}  // namespace

int checkeagle(const char* inputfile) {
    TextReader in;
    const os::Opened opened = in.open(inputfile);
    if (opened != os::Opened::ok) {
        sayopenfailure(in, opened, inputfile);
        return 0;
    }
    std::string_view firstline;
    if (!in.next(kFirstLineLimit, firstline)) firstline = {};
    // A file that cannot be read is not taken for one without the signature.
    if (in.failed()) {
        sayfailure(kCannotRead, inputfile);
        return 0;
    }
    if (!firstline.starts_with(kSignature.substr(0, kCompared))) {
        textcolor(kGreen);
        cprintf("File >%s< found \n\r", inputfile);
        sayfailure(kNoEagle);
        return 0;
    }
    textcolor(kGreen);
    cprintf("EAGLE - Postcript - File >%s< found\n\r", inputfile);
    return 1;
}

}  // namespace varnok
