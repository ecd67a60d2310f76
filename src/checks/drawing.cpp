// An input must hold a drawing, both must be of one kind, and the output must not be an
// input (nor a terminal, for standard output).
#include "checks/checks.h"
#include "console/messages.h"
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
        sayfailure(openfailure(opened), inputfile1);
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
    if (opened2 != os::Opened::ok) second = &openfailure(opened2);
    else if (!both) second = nodrawing(in2, two);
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

int checkoutput(const char* outputfile, const char* inputfile1, const char* inputfile2) {
    os::FileId out;
    const bool standard = std::string_view(outputfile) == "-";
    if (standard && os::isterminal(os::standardoutput())) {
        sayfailure(kStdoutTerminal);
        return 0;
    }
    const bool exists = standard ? os::fileid(os::standardoutput(), out) : os::fileid(outputfile, out);
    if (!exists || (!isinput(out, inputfile1) && !isinput(out, inputfile2))) return 1;
    sayfailure(kIsInput, outputfile);
    return 0;
}

}  // namespace varnok
