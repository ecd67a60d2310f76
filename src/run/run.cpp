// The order of the whole run and the table that decides the order of the sorted output.
#include "run/run.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "checks/checks.h"
#include "console/conio.h"
#include "console/messages.h"
#include "run/greeting.h"
#include "run/options.h"
#include "sorting/passes.h"

namespace varnok {

namespace {

// The passes in the order of the sorted output: the letter each takes, the label of its
// count row, and the input it reads. An input's passes follow one another, four each.
struct Pass {
    char letter;
    std::string_view label;
    int input;  // 0: inputfile1, 1: inputfile2
};
constexpr std::array<Pass, 8> kPasses = {{
    {'l', "   'Lines'    transformed: ", 0},
    {'a', "   'Arcs'     transformed: ", 0},
    {'b', "   'Bars'     transformed: ", 0},
    {'c', "   'Circles'  transformed: ", 0},
    {'s', "   'Squares'  transformed: ", 1},
    {'o', "   'Octagons' transformed: ", 1},
    {'p', "   'Pies'     transformed: ", 1},
    {'h', "   'Holes'    transformed: ", 1},
}};
// The "Filtering ..." row lies one row above the count rows.
constexpr int kRowsToFiltering = static_cast<int>(kPasses.size()) + 1;

// The help on the console; -h, --help and --version are answered before it (run/options.h).
bool ishelp(std::string_view arg) { return arg == "/?"; }

// One input of the run: its name, its reader, its layout, and its four sections with the
// labels of their count rows, in pass order.
struct Input {
    const char* name;
    TextReader in;
    Layout layout;
    Sections sections;
    std::array<std::string_view, 4> labels{};
    bool shown = false;  // its count rows are on the screen
};

// Each input's sections take the letters and labels of its passes from the table.
void takepasses(std::array<Input, 2>& inputs) {
    std::array<std::size_t, 2> taken{};
    for (const Pass& pass : kPasses) {
        Input& input = inputs[static_cast<std::size_t>(pass.input)];
        const std::size_t k = taken[static_cast<std::size_t>(pass.input)]++;
        input.sections.letters[k] = pass.letter;
        input.labels[k] = pass.label;
    }
}

void showrows(Input& input) {
    if (input.shown) return;
    input.shown = true;
    for (std::size_t k = 0; k < input.labels.size(); ++k) {
        liverowsadd(input.labels[k], &input.sections.counts[k]);
    }
}

void sayfault(Fault fault, const char* inputfile, const char* outputfile) {
    if (fault == Fault::read) sayfailure(kCannotRead, inputfile);
    if (fault == Fault::write) sayfailure(kCannotWrite, outputfile);
}

// The pages of both plots, each input's page into its four sections, both inputs at
// once, and then appended in order. Pages follow one another only in PS plots, and both
// plots must have the same.
bool sortpages(std::array<Input, 2>& inputs, SortedOutput& out, const char* outputfile,
               std::int64_t& znr) {
    for (;;) {
        std::array<BodyEnd, 2> ends{};
        std::array<Fault, 2> faults{};
        for (Input& input : inputs) showrows(input);
        std::thread second([&] { faults[1] = filtern(inputs[1].in, inputs[1].sections, out, 1, ends[1]); });
        faults[0] = filtern(inputs[0].in, inputs[0].sections, out, 0, ends[0]);
        second.join();
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (faults[i] == Fault::none && !out.appendheld(static_cast<int>(i))) faults[i] = Fault::write;
            if (faults[i] != Fault::none) {
                liverowsend();
                sayfault(faults[i], inputs[i].name, outputfile);
                return false;
            }
        }
        if (inputs[0].layout.kind == Kind::eps) return true;
        std::array<std::string, 2> headers;
        std::array<bool, 2> more{};
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            more[i] = ends[i] == BodyEnd::bodyend && nextpage(inputs[i].in, headers[i]);
        }
        if (more[0] != more[1] || headers[0] != headers[1]) {
            liverowsend();
            sayfailure(kDifferInPages, inputs[0].name, inputs[1].name);
            return false;
        }
        if (!more[0]) return true;
        out.out().write(kBodyEnd);
        out.out().write(headers[0]);
        znr += 2;
    }
}

int sortrun(const char* inputfile1, const char* inputfile2, const char* outputfile,
            std::int64_t& znr) {
    std::array<Input, 2> inputs{};
    inputs[0].name = inputfile1;
    inputs[1].name = inputfile2;
    if (!checkspace(inputfile1, inputfile2)) return kExitFailed;
    if (!checkeagle(inputfile1)) return kExitFailed;
    if (!checkeagle(inputfile2)) return kExitFailed;
    for (Input& input : inputs) {
        if (!checkdrawing(input.name, input.in, input.layout)) return kExitFailed;
    }
    if (!checkkinds(inputfile1, inputs[0].layout, inputfile2, inputs[1].layout)) return kExitFailed;
    if (!checkoutput(outputfile, inputfile1, inputfile2)) return kExitFailed;

    SortedOutput out;
    if (!out.open(outputfile)) {
        sayfailure(kCannotWrite, outputfile);
        return kExitFailed;
    }
    if (const Fault fault = definition(out, inputs[0].in, inputs[0].layout, outputfile, znr);
        fault != Fault::none) {
        sayfault(fault, inputfile1, outputfile);
        return kExitFailed;
    }
    takepasses(inputs);
    for (Input& input : inputs) {
        if (!input.in.seek(input.layout.bodyoffset)) {
            sayfailure(kCannotRead, input.name);
            return kExitFailed;
        }
    }
    textcolor(kBlinkingGreen);
    cprintf("Filtering ...\n\r");
    textcolor(kGreen);
    liverowsstart();
    if (!sortpages(inputs, out, outputfile, znr)) return kExitFailed;
    liverowsend();
    for (const Input& input : inputs) {
        for (std::int64_t count : input.sections.counts) znr += count;
    }
    // Rewrite the "Filtering ..." row without blinking, then go below the count rows.
    textcolor(kGreen);
    gotoxy(1, wherey() - kRowsToFiltering);
    cprintf("Filtering ...\n");
    gotoxy(1, wherey() + kRowsToFiltering - 1);
    for (const Input& input : inputs) {
        if (!input.in.unchanged()) {
            sayfailure(input.in.failed() ? kCannotRead : kChanged, input.name);
            return kExitFailed;
        }
    }
    if (kopiererest(out, inputs[0].layout.kind, znr) != Fault::none) {
        sayfailure(kCannotWrite, outputfile);
        return kExitFailed;
    }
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

int varnokmain(int argc, const char* const* argv) {
    // -h, --help and --version are plain text on standard output, without the console.
    if (const auto status = plainoption(argc, argv)) return *status;
    ConsoleSession console;
    return run(argc, argv);
}

}  // namespace varnok
