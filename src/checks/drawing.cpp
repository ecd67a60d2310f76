// An input must hold a drawing, both must be of one kind, and the output must not be an
// input, standard error or a terminal, nor an existing file of another kind.
#include "checks/checks.h"
#include "checks/filehead.h"
#include "console/messages.h"
#include "os/error.h"
#include "sorting/threads.h"

namespace varnok {

const StopMessage& openfailure(os::Opened why) {
    switch (why) {
        case os::Opened::notregular: return kNotRegular;
        case os::Opened::denied:
        case os::Opened::failed: return kCannotRead;
        default: return kNotFound;
    }
}

void sayopenfailure(const TextReader& in, os::Opened why, const char* inputfile) {
    sayfailure(openfailure(why), inputfile, {}, os::errortext(in.openerror()));
}

namespace {

// Why a plot holds no drawing as far as the check can tell; none when it holds one.
const StopMessage* nodrawing(TextReader& in, Layout& layout) {
    if (findlayout(in, layout)) return nullptr;
    return in.failed() ? &kCannotRead : &kNoDrawing;
}

}  // namespace

int checkdrawings(const char* inputfile1, TextReader& in1, Layout& one, const char* inputfile2, TextReader& in2,
                  Layout& two) {
    if (const os::Opened opened = in1.open(inputfile1); opened != os::Opened::ok) {
        sayopenfailure(in1, opened, inputfile1);
        return 0;
    }
    const os::Opened opened2 = in2.open(inputfile2);
    // An EPS plot is read to its end to tell its kind: a second one larger than a read is
    // read at once beside the first.
    const StopMessage* first = nullptr;
    const StopMessage* second = nullptr;
    const bool both = kThreads && opened2 == os::Opened::ok &&
                      in2.size() > static_cast<std::int64_t>(TextReader::kBufferSize);
    if (both) {
        bothatonce([&] { first = nodrawing(in1, one); }, [&] { second = nodrawing(in2, two); });
    } else {
        first = nodrawing(in1, one);
    }
    if (first != nullptr) {
        sayfailure(*first, inputfile1);
        return 0;
    }
    if (opened2 != os::Opened::ok) {
        sayopenfailure(in2, opened2, inputfile2);
        return 0;
    }
    if (!both) second = nodrawing(in2, two);
    if (second == nullptr) return 1;
    sayfailure(*second, inputfile2);
    return 0;
}

int checkkinds(const char* inputfile1, const Layout& one, const char* inputfile2, const Layout& two) {
    if (one.kind == two.kind) return 1;
    sayfailure(kDifferInKind, inputfile1, inputfile2);
    return 0;
}

static bool isinput(const os::FileId& out, const char* inputfile) {
    os::FileId in;
    return os::fileid(inputfile, in) && in == out;
}

// An existing output that is not empty and whose first bytes are neither a PostScript
// file's ("%!") nor a PDF file's ("%PDF-") nor a PNG's signature: some other file, named by
// mistake.
static bool otherfile(const char* outputfile) {
    const std::string first = filehead(outputfile, 8);
    return !first.empty() && !first.starts_with("%!") && !first.starts_with("%PDF-") &&
           first != std::string_view("\x89PNG\r\n\x1a\n", 8);
}

int checkoutput(const char* outputfile, const char* inputfile1, const char* inputfile2) {
    const bool standard = std::string_view(outputfile) == "-";
    // The screen goes to standard error, and a terminal would show the plot's bytes as
    // escape sequences; standard input is an input like any other.
    switch (standard ? os::standardoutputclash() : os::outputclash(outputfile)) {
        case os::Clash::terminal: sayfailure(standard ? kStdoutTerminal : kIsTerminal, outputfile); return 0;
        case os::Clash::standarderror: sayfailure(kIsStandardError, outputfile); return 0;
        case os::Clash::standardinput: sayfailure(kIsInput, outputfile); return 0;
        case os::Clash::none: break;
    }
    os::FileId out;
    const bool exists = standard ? os::fileid(os::standardoutput(), out) : os::fileid(outputfile, out);
    if (exists && (isinput(out, inputfile1) || isinput(out, inputfile2))) {
        sayfailure(kIsInput, outputfile);
        return 0;
    }
    // The file standard output writes to is added to, as standard output is, not replaced.
    os::FileId stdoutid;
    const bool isstdout = os::fileid(os::standardoutput(), stdoutid) && exists && out == stdoutid;
    if (!standard && exists && !isstdout && otherfile(outputfile)) {
        sayfailure(kNotPlotOutput, outputfile);
        return 0;
    }
    return 1;
}

}  // namespace varnok
