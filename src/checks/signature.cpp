// The PostScript signature on an input's first line.
#include <string_view>

#include "checks/checks.h"
#include "console/conio.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

namespace {
constexpr std::string_view kExpectzeile = "%!PS-Adobe";
constexpr std::size_t kCompared = 9;       // only "%!PS-Adob" is compared
constexpr std::size_t kFirstLineLimit = 43;
constexpr std::string_view kNotRegular =
    "File >%s< is not a regular file !\n\rOperation terminated !\n\r";
}  // namespace

int checkeagle(const char* inputfile) {
    TextReader in;
    if (!in.open(inputfile)) {
        sayfailure(in.notregular() ? kNotRegular : kNotFound, inputfile);
        return 0;
    }
    std::string_view firstzeile;
    if (!in.next(kFirstLineLimit, firstzeile)) firstzeile = {};
    if (!firstzeile.starts_with(kExpectzeile.substr(0, kCompared))) {
        textcolor(kGreen);
        cprintf("File >%s< found \n\r", inputfile);
        textcolor(kRed);
        cprintf("No EAGLE - Postcript - File !\n\r");
        cprintf("Operation terminated !\n\r");
        return 0;
    }
    textcolor(kGreen);
    cprintf("EAGLE - Postcript - File >%s< found\n\r", inputfile);
    return 1;
}

}  // namespace varnok
