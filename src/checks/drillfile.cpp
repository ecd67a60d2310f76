// The drill file must be none of the other files of the run, nor the screen, nor an
// existing file of another kind.
#include <string_view>

#include "checks/checks.h"
#include "checks/filehead.h"
#include "console/messages.h"

namespace varnok {

namespace {

bool isstandard(const char* name) { return std::string_view(name) == "-"; }

// Whether two names of the run stand for one file, "-" for standard output's.
bool samefile(const char* a, const char* b) {
    if (isstandard(a) && isstandard(b)) return true;
    if (!isstandard(a) && !isstandard(b)) return os::samefile(a, b);
    os::FileId out, other;
    return os::fileid(os::standardoutput(), out) && os::fileid(isstandard(a) ? b : a, other) && out == other;
}

// An existing file that is not empty and begins otherwise than a drill file does.
bool otherfile(const char* drillfile) {
    const std::string first = filehead(drillfile, 3);
    return !first.empty() && first != "M48" && first[0] != ';' && first[0] != '%';
}

}  // namespace

int checkdrillfile(const char* drillfile, const char* outputfile, const char* inputfile1, const char* inputfile2) {
    const bool standard = isstandard(drillfile);
    switch (standard ? os::standardoutputclash() : os::outputclash(drillfile)) {
        case os::Clash::terminal: sayfailure(standard ? kStdoutTerminal : kDrillIsTerminal, drillfile); return 0;
        case os::Clash::standarderror: sayfailure(kDrillIsStandardError, drillfile); return 0;
        case os::Clash::standardinput: sayfailure(kDrillIsInput, drillfile); return 0;
        case os::Clash::none: break;
    }
    // An input "-" is standard input, which the clash above has looked at.
    const auto isinput = [&](const char* input) { return !isstandard(input) && samefile(drillfile, input); };
    if (isinput(inputfile1) || isinput(inputfile2)) {
        sayfailure(kDrillIsInput, drillfile);
        return 0;
    }
    if (samefile(drillfile, outputfile)) {
        sayfailure(kDrillIsOutput, drillfile);
        return 0;
    }
    // The file standard output writes to is written in place, as the output is.
    os::FileId id, stdoutid;
    const bool isstdout = os::fileid(drillfile, id) && os::fileid(os::standardoutput(), stdoutid) && id == stdoutid;
    if (!standard && !isstdout && otherfile(drillfile)) {
        sayfailure(kNotDrillFile, drillfile);
        return 0;
    }
    return 1;
}

}  // namespace varnok
