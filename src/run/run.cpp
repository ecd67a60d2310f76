// The order of the whole run and the table that decides the order of the sorted output.
#include "run/run.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "checks/checks.h"
#include "console/conio.h"
#include "run/greeting.h"
#include "sorting/passes.h"

namespace varnok {

namespace {

constexpr std::string_view kObjektfeld = "labcsoph";
constexpr std::array<std::string_view, 8> kObjektnamen = {
    "   'Lines'    transformed: ", "   'Arcs'     transformed: ",
    "   'Bars'     transformed: ", "   'Circles'  transformed: ",
    "   'Squares'  transformed: ", "   'Octagons' transformed: ",
    "   'Pies'     transformed: ", "   'Holes'    transformed: ",
};
constexpr std::size_t kPassesOnInput1 = 4;  // l, a, b, c; then s, o, p, h on inputfile2

bool ishelp(std::string_view arg) { return arg == "/?" || arg == "-h" || arg == "--help"; }

int sortrun(const char* inputfile1, const char* inputfile2, const char* outputfile,
            std::int64_t& znr) {
    std::int64_t dateizeigerfix1 = 0;
    std::int64_t dateizeigerfix2 = 0;
    if (!checkspace(inputfile1, inputfile2)) return kExitFailed;
    if (!checkeagle(inputfile1)) return kExitFailed;
    if (!checkeagle(inputfile2)) return kExitFailed;
    if (!checkprolog(inputfile1, dateizeigerfix1)) return kExitFailed;
    if (!checkprolog(inputfile2, dateizeigerfix2)) return kExitFailed;
    if (!checkoutput(outputfile, inputfile1, inputfile2)) return kExitFailed;

    if (!definition(outputfile, inputfile1, dateizeigerfix1, znr)) return kExitFailed;
    textcolor(kBlinkingGreen);
    cprintf("Filtering ...\n\r");
    textcolor(kGreen);
    for (std::size_t pass = 0; pass < kObjektfeld.size(); ++pass) {
        const bool first = pass < kPassesOnInput1;
        if (!filtern(znr, first ? inputfile1 : inputfile2, first ? dateizeigerfix1 : dateizeigerfix2,
                     kObjektfeld[pass], kObjektnamen[pass], outputfile)) {
            return kExitFailed;
        }
    }
    // Rewrite the "Filtering ..." row without blinking, then go below the count rows.
    textcolor(kGreen);
    gotoxy(1, wherey() - 9);
    cprintf("Filtering ...\n");
    gotoxy(1, wherey() + 8);
    if (!kopiererest(outputfile, znr)) return kExitFailed;
    textcolor(kGreen);
    cprintf("               - Total lines transformed: %d", znr);
    return kExitOk;
}

}  // namespace

int run(int argc, const char* const* argv) {
    std::int64_t znr = 0;
    clrscr();
    _setcursortype(0);
    begruessung();
    int status = kExitOk;
    if (argc > 1 && ishelp(argv[1])) {
        hilfetext();
    } else if (argc < 4) {
        hilfetext();
        status = kExitUsage;
    } else {
        status = sortrun(argv[1], argv[2], argv[3], znr);
    }
    textcolor(kLightGrey);
    cprintf("\n\r");
    _setcursortype(2);
    return status;
}

}  // namespace varnok
