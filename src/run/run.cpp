// The order of the whole run, from the command line to the total, and all it says.
#include "run/run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <string_view>

#include "aids/extents.h"
#include "aids/plan.h"
#include "aids/pslines.h"
#include "checks/checks.h"
#include "console/conio.h"
#include "console/keywait.h"
#include "console/liverows.h"
#include "console/messages.h"
#include "os/error.h"
#include "os/file.h"
#include "os/ownconsole.h"
#include "run/aidnotes.h"
#include "run/commandline.h"
#include "run/drillrun.h"
#include "run/greeting.h"
#include "run/helpversion.h"
#include "run/pngrun.h"
#include "sorting/bodylines.h"
#include "sorting/passes.h"
#include "sorting/passtable.h"
#include "pdf/sink.h"
#include "sorting/prologframe.h"
#include "sorting/sink.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

// The last row of a console window of the program's own, below all the run showed.
constexpr char kClosePrompt[] = "Press any key to close this window ...";

// One input of the run: its name, its reader, its layout, and its sections with the
// labels of their count rows, in pass order.
struct Input {
    const char* name;
    TextReader in;
    Layout layout;
    Sections sections;
    std::array<std::string_view, kSectionsPerInput> labels{};
    bool shown = false;  // its count rows are on the screen
};

// Each input's sections take the letters and labels of its passes from the table.
void takepasses(std::array<Input, kInputs>& inputs) {
    std::array<std::size_t, kInputs> taken{};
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

// The run writes a PNG: a line it cannot draw is said so.
bool pngoutput = false;

// "Cannot write" where it failed and the system's words for why, or the line a PDF or
// PNG cannot draw.
void saycannotwrite(const SortedOutput& out, const char* outputfile) {
    const WriteFailure failure = out.failure(outputfile);
    if (failure.what == WriteFailure::What::draw) {
        sayfailure(pngoutput ? kCannotDrawPng : kCannotDraw, failure.where);
    } else {
        sayfailure(kCannotWrite, failure.where, {}, os::errortext(failure.code));
    }
}

void sayfault(Fault fault, const char* inputfile, const SortedOutput& out, const char* outputfile) {
    if (fault == Fault::read) sayfailure(kCannotRead, inputfile);
    if (fault == Fault::write) saycannotwrite(out, outputfile);
}

using Inputs = std::array<Input, kInputs>;
using Ends = std::array<BodyEnd, kInputs>;

// The checks before anything is written; each says its own failure.
bool checkall(Inputs& inputs, const char* outputfile) {
    const char* inputfile1 = inputs[0].name;
    const char* inputfile2 = inputs[1].name;
    if (!checkspace(inputfile1, inputfile2, outputfile)) return false;
    if (!checkeagle(inputfile1)) return false;
    if (!checkeagle(inputfile2)) return false;
    if (!checkdrawings(inputfile1, inputs[0].in, inputs[0].layout, inputfile2, inputs[1].in, inputs[1].layout)) {
        return false;
    }
    if (!checkkinds(inputfile1, inputs[0].layout, inputfile2, inputs[1].layout)) return false;
    if (!checkboards(inputfile1, inputs[0].in, inputs[0].layout, inputfile2, inputs[1].in, inputs[1].layout)) {
        return false;
    }
    return checkoutput(outputfile, inputfile1, inputfile2) != 0;
}

// The fast lanes, chosen once for the run: plots that fit in one read each are sorted on
// one thread, as starting threads for them costs more than it saves; larger ones are read,
// walked, written and compressed by threads beside.
bool fastlanes(const Inputs& inputs) {
    if (!kThreads) return false;
    for (const Input& input : inputs) {
        if (input.in.size() > static_cast<std::int64_t>(TextReader::kBufferSize)) return true;
    }
    return false;
}

// The print aids asked for, what the first plot's prolog and both bodies tell them, and
// their plan.
struct Aids {
    const CommandLine& command;
    PlotFrame frame;
    Drawn drawn;
    drawing::AidPlan plan;
    bool any() const { return command.aids.any(); }
};

// The creation date of a PDF made now.
std::string nowdate() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return pdfdate(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

// For a PDF, the first plot's prolog held to EAGLE's forms, and what the PDF takes of it:
// kExitOk, or the status after the message and the usage, for a prolog that departs.
int checkpdf(const Aids& aids, const Input& first, const EaglePrologCheck& prolog, PdfPlan& plan) {
    const EagleForms forms = prolog.verdict(first.layout.kind, aids.frame);
    if (!forms.departs.empty()) {
        sayfailure(kNotEagleForm, first.name, forms.departs);
        showhelp();
        return kExitUsage;
    }
    plan.setup = {first.layout.kind, aids.frame.title, aids.frame.boundingbox, aids.frame.page, forms.operators};
    plan.aids = aids.plan;
    plan.document.title = plan.setup.title;
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    plan.document.creationdate = epoch != nullptr ? pdfdate(epoch) : nowdate();
    return kExitOk;
}

// What both bodies draw, for the aids placed on the board: in the fast lanes both at once,
// the second in a thread of its own. False after the message of a read error.
bool walkdrawn(Aids& aids, Inputs& inputs, bool fast) {
    std::array<Drawn, kInputs> drawn{};
    std::array<bool, kInputs> read{};
    const auto walk = [&](std::size_t i) { read[i] = readdrawn(inputs[i].in, inputs[i].layout, drawn[i]); };
    if (fast) {
        bothatonce([&] { walk(0); }, [&] { walk(1); });
    } else {
        walk(0);
        walk(1);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!read[i]) {
            sayfailure(kCannotRead, inputs[i].name);
            return false;
        }
        adddrawn(aids.drawn, drawn[i]);
    }
    return true;
}

// Whether the first plot can take every aid asked for, with the aids' plan: kExitOk, or
// the status after its message (and where the usage is, for an aid that the plot cannot
// take).
int checkaids(Aids& aids, Inputs& inputs, bool fast) {
    if (!aids.any()) return kExitOk;
    const PrintAids& asked = aids.command.aids;
    Input& first = inputs[0];
    if (needsdrawn(asked) && !walkdrawn(aids, inputs, fast)) return kExitFailed;
    for (const Aid aid : {Aid::drill, Aid::mirror, Aid::negative, Aid::scale}) {
        const std::string& given = aids.command.given[static_cast<std::size_t>(aid)];
        const Lack lack = given.empty() ? Lack::none : lackfor(aid, aids.frame, aids.drawn);
        if (lack == Lack::none) continue;
        sayfailure(lack == Lack::hole ? kNoHoleOperator : kNoDrawingArea, given, first.name);
        usagehint();
        return kExitUsage;
    }
    aids.plan = planaids(asked, aids.frame, aids.drawn, first.layout.kind);
    if (asked.ruler && !aids.drawn.box) {
        sayfailure(kNoDrawingArea, "--ruler", first.name);
        usagehint();
        return kExitUsage;
    }
    // A PNG holds the whole board with its aids, on no page.
    if (aids.command.png.asked) return kExitOk;
    if (!aids.plan.rulerfits) {
        sayfailure(kRulerPastPage, first.name);
        usagehint();
        return kExitUsage;
    }
    if (!aids.plan.scalefits) {
        sayfailure(kScalePastPage, aids.command.given[static_cast<std::size_t>(Aid::scale)], first.name);
        usagehint();
        return kExitUsage;
    }
    return kExitOk;
}

// The aids' lines of the sorted PostScript, counted in the total. A PDF draws the aids
// from their plan instead: its sorted PostScript leaves them out, and the total counts
// them as the PostScript has them.
struct AidLines {
    std::string text;
    bool written = true;
    void put(TextWriter& out, std::int64_t& total) const {
        if (written) {
            writelines(out, text, total);
        } else {
            total += std::count(text.begin(), text.end(), '\n');
        }
    }
};

// Opens the output (for a PDF or a PNG, with its sink) and copies the first plot's prolog
// into it, and the aids' setup behind it.
bool startoutput(Inputs& inputs, const Aids& aids, PdfPlan* pdf, const PngRun* png, SortedOutput& out,
                 const char* outputfile, std::int64_t& total, bool fast) {
    SortedOutput::SinkMaker makesink;
    if (pdf != nullptr) {
        // An EPS's page is the box its %%BoundingBox line now says.
        if (aids.plan.boundingbox) pdf->setup.boundingbox = aids.plan.boundingbox;
        makesink = [pdf, fast](os::Handle h) { return std::make_unique<PdfSink>(*pdf, h, fast); };
    }
    if (png != nullptr) {
        // The shapes past what memory should hold go to a temporary file beside the output.
        makesink = [png, fast, &out](os::Handle h) {
            return makepngsink(*png, h, fast, [&out] { return out.opentemp(); });
        };
    }
    // While the run waits for a slow output, the screen still follows the terminal.
    if (!out.open(outputfile, fast, liverowstick, makesink)) {
        saycannotwrite(out, outputfile);
        return false;
    }
    const std::string boxline = boundingboxline(aids.plan);
    const std::string hiresline = hiresboxline(aids.plan);
    if (const Fault fault = copyprolog(out, inputs[0].in, inputs[0].layout, total, boxline, hiresline);
        fault != Fault::none) {
        sayfault(fault, inputs[0].name, out, outputfile);
        return false;
    }
    textcolor(kGreen);
    cprintf("File saving as >%s<   -  Definition transformed\n\r", outputfile);
    if (pdf != nullptr) cprintf("Output as PDF, to print at 100%%\n\r");
    if (png != nullptr) cprintf("%s\n\r", pngrow(*png));
    if (aids.any()) {
        AidLines{aidsetup(aids.plan, aids.frame.hole), pdf == nullptr && png == nullptr}.put(out.out(), total);
        cprintf("%s\n\r", aidsline(aids.command));
        if (const std::string cuts = blackcutsline(aids.plan.blackcuts); !cuts.empty()) cprintf("%s\n\r", cuts);
    }
    return true;
}

// One page of both plots, each input's page into its sections, both inputs at once, and
// then the held sections appended in order.
bool sortpage(Inputs& inputs, SortedOutput& out, const char* outputfile, Ends& ends, bool fast) {
    std::array<Fault, kInputs> faults{};
    for (Input& input : inputs) showrows(input);
    // The first input's held sections are appended as soon as the sections before them are
    // whole; the second input's after both walks.
    const auto walkfirst = [&] {
        faults[0] = sortinputpage(inputs[0].in, inputs[0].sections, out, 0, liverowstick, ends[0]);
        if (faults[0] == Fault::none && !out.appendheld(0)) faults[0] = Fault::write;
    };
    const auto walksecond = [&](const Tick& tick) {
        faults[1] = sortinputpage(inputs[1].in, inputs[1].sections, out, 1, tick, ends[1]);
    };
    // Large plots: the second input is walked beside the first, whose walk keeps the live
    // counts going.
    if (fast) {
        bothatonce(walkfirst, [&] { walksecond(nullptr); });
    } else {
        walkfirst();
        walksecond(liverowstick);
    }
    if (faults[0] == Fault::none && faults[1] == Fault::none && !out.appendheld(1)) faults[1] = Fault::write;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (faults[i] != Fault::none) {
            liverowsend();
            sayfault(faults[i], inputs[i].name, out, outputfile);
            return false;
        }
    }
    return true;
}

enum class Next { done, page, differ };

// After a page of both plots: whether both go on with the same further page, whose first
// line is then written, and the aids' lines for the page.
Next nextpages(Inputs& inputs, const Ends& ends, SortedOutput& out, const AidLines& pagelines, std::int64_t& total) {
    std::array<std::string, kInputs> headers;
    std::array<bool, kInputs> more{};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        more[i] = ends[i] == BodyEnd::bodyend && nextpage(inputs[i].in, headers[i]);
    }
    if (more[0] != more[1] || headers[0] != headers[1]) return Next::differ;
    if (!more[0]) return Next::done;
    out.out().write(kBodyEnd);
    out.out().write(headers[0]);
    total += 2;
    pagelines.put(out.out(), total);
    return Next::page;
}

// The pages of both plots. Pages follow one another only in PS plots, and both plots
// must have the same.
bool sortpages(Inputs& inputs, SortedOutput& out, const char* outputfile, const AidLines& pagelines,
               std::int64_t& total, bool fast) {
    for (;;) {
        Ends ends{};
        if (!sortpage(inputs, out, outputfile, ends, fast)) return false;
        if (inputs[0].layout.kind == Kind::eps) return true;
        const Next next = nextpages(inputs, ends, out, pagelines, total);
        if (next == Next::done) return true;
        if (next == Next::differ) {
            liverowsend();
            sayfailure(kDifferInPages, inputs[0].name, inputs[1].name);
            return false;
        }
    }
}

// Each input's reader at its body, and the "Filtering ..." row above the count rows,
// marked in filtering.
bool startfiltering(Inputs& inputs, RowMark& filtering) {
    takepasses(inputs);
    for (Input& input : inputs) {
        if (!input.in.seek(input.layout.bodyoffset)) {
            sayfailure(kCannotRead, input.name);
            return false;
        }
    }
    filtering = markrow();
    textcolor(kBlinkingGreen);
    cprintf("Filtering ...\n\r");
    textcolor(kGreen);
    liverowsstart();
    return true;
}

// The counts final: the "Filtering ..." row rewritten without blinking where it is still
// on the screen (on a small one it has scrolled off; count rows wider than the screen take
// more than a row each), the cursor below the count rows.
void endfiltering(const Inputs& inputs, RowMark filtering, std::int64_t& total) {
    liverowsend();
    for (const Input& input : inputs) {
        for (std::int64_t count : input.sections.counts) total += count;
    }
    textcolor(kGreen);
    if (const int row = rowof(filtering); row >= 1) {
        const int below = wherey();
        gotoxy(1, row);
        cprintf("Filtering ...");
        gotoxy(1, below);
    }
}

// The plots given in the wrong order: the second gives no hole while the first holds
// hole lines (the plot with the drills given first). Its holes are looked for only then.
bool swapped(Inputs& inputs) {
    const Input& second = inputs[1];
    for (std::size_t k = 0; k < second.sections.letters.size(); ++k) {
        if (second.sections.letters[k] == 'h' && second.sections.counts[k] > 0) return false;
    }
    return holdsholes(inputs[0].in, inputs[0].layout);
}

// The closing line, once neither input changed while it was read; the output then takes
// the old one's place: kExitOk, or the status after its message.
int closeoutput(const Inputs& inputs, SortedOutput& out, const char* outputfile, std::int64_t& total) {
    for (const Input& input : inputs) {
        if (!input.in.unchanged()) {
            sayfailure(input.in.failed() ? kCannotRead : kChanged, input.name);
            return kExitFailed;
        }
    }
    if (finishoutput(out, inputs[0].layout.kind, total) != Fault::none) {
        saycannotwrite(out, outputfile);
        return kExitFailed;
    }
    if (out.unflushed() != 0) {
        sayfailure(kNotOnDisk, outputfile, {}, os::errortext(out.unflushed()));
        return kExitNotOnDisk;
    }
    textcolor(kGreen);
    cprintf("Succesfully done");
    return kExitOk;
}

// With --drill-file: the drill file checked, and written before the output is opened,
// from the second plot's holes on the board's extents, as the aids may have read them.
bool drillbefore(const CommandLine& command, Inputs& inputs, const Aids& aids, DrillRun& drill, bool fast) {
    if (command.drillfile == nullptr) return true;
    if (!checkdrillfile(command.drillfile, command.outputfile(), inputs[0].name, inputs[1].name)) return false;
    const Drawn* walked = needsdrawn(command.aids) ? &aids.drawn : nullptr;
    return startdrill(drill, command.drillfile, {inputs[0].name, inputs[0].in, inputs[0].layout},
                      {inputs[1].name, inputs[1].in, inputs[1].layout}, walked, fast);
}

// For a PNG, what both plots draw (where the aids did not walk them already) and the
// image's plan: kExitOk, or the status after its message.
int startpng(const CommandLine& command, Aids& aids, Inputs& inputs, const EaglePrologCheck& prolog, bool fast,
             PngRun& png) {
    pngoutput = true;
    if (!(aids.any() && needsdrawn(command.aids)) && !walkdrawn(aids, inputs, fast)) return kExitFailed;
    return checkpng(command, inputs[0].name, inputs[0].layout.kind, aids.frame, prolog, aids.drawn, aids.plan, png);
}

int sortrun(const CommandLine& command, std::int64_t& total) {
    Inputs inputs{};
    inputs[0].name = command.names[0];
    inputs[1].name = command.names[1];
    const char* outputfile = command.outputfile();
    if (!checkall(inputs, outputfile)) return kExitFailed;
    Aids aids{command, {}, {}, {}};
    // The first plot's prolog, read once for the aids and the PDF's page, and for a PDF
    // into its check too.
    EaglePrologCheck prolog;
    PrologLine checked;
    const bool png = command.png.asked;
    if (command.pdf || png) checked = [&prolog](std::string_view line) { prolog.line(line); };
    if ((aids.any() || command.pdf || png) && !readframe(inputs[0].in, inputs[0].layout, aids.frame, checked)) {
        sayfailure(kCannotRead, inputs[0].name);
        return kExitFailed;
    }
    const bool fast = fastlanes(inputs);
    if (const int status = checkaids(aids, inputs, fast); status != kExitOk) return status;
    PdfPlan plan;
    if (command.pdf) {
        if (const int status = checkpdf(aids, inputs[0], prolog, plan); status != kExitOk) return status;
    }
    PngRun pngrun;
    if (png) {
        if (const int status = startpng(command, aids, inputs, prolog, fast, pngrun); status != kExitOk) return status;
    }
    DrillRun drill;
    if (!drillbefore(command, inputs, aids, drill, fast)) return kExitFailed;
    const AidLines pagelines{aidpage(aids.plan), !command.pdf && !png};
    SortedOutput out;
    if (!startoutput(inputs, aids, command.pdf ? &plan : nullptr, png ? &pngrun : nullptr, out, outputfile, total,
                     fast)) {
        return kExitFailed;
    }
    if (command.drillfile != nullptr) saydrill(drill);
    RowMark filtering;
    if (!startfiltering(inputs, filtering)) return kExitFailed;
    if (!sortpages(inputs, out, outputfile, pagelines, total, fast)) return kExitFailed;
    endfiltering(inputs, filtering, total);
    if (swapped(inputs)) {
        sayfailure(kSwapped, inputs[0].name, inputs[1].name);
        return kExitFailed;
    }
    if (const int status = closeoutput(inputs, out, outputfile, total); status != kExitOk) return status;
    textcolor(kGreen);
    cprintf("               - Total lines transformed: %d", total);
    if (command.drillfile != nullptr && !commitdrill(drill)) return kExitFailed;
    return kExitOk;
}

// A run for which the system has too little memory, or cannot start a thread: said, and
// the new output gone with what the run unwinds, the old one kept.
int sortwithin(const CommandLine& command, std::int64_t& total) {
    try {
        return sortrun(command, total);
    } catch (const std::bad_alloc&) {
        liverowsend();
        sayfailure(kNoMemory);
    } catch (const std::system_error& e) {
        liverowsend();
        sayfailure(kNoMemory, {}, {}, e.code().message());
    }
    return kExitFailed;
}

// What the command asks instead of a run: the help, or what was wrong and where the
// usage is, and the status it ends with.
int answer(const CommandLine& command) {
    switch (command.ask) {
    case CommandLine::Ask::bad:
        sayfailure(*command.bad, command.badarg, command.badother);
        usagehint();
        return kExitUsage;
    case CommandLine::Ask::names:
        sayfailure(kFileNames, std::to_string(command.names.size()));
        showhelp();
        return kExitUsage;
    case CommandLine::Ask::usage:
        showhelp();
        return kExitUsage;
    default:
        showhelp();
        return kExitOk;
    }
}

int run(const CommandLine& command) {
    std::int64_t total = 0;
    clrscr();
    _setcursortype(0);
    showbanner();
    const int status = command.ask == CommandLine::Ask::run ? sortwithin(command, total) : answer(command);
    textcolor(kLightGrey);
    cprintf("\n\r");
    _setcursortype(2);
    return status;
}

}  // namespace

int run(int argc, const char* const* argv, bool ownsconsole) {
    return run(readcommandline(argc, argv, ownsconsole));
}

int varnokmain(int argc, const char* const* argv) {
    // Closed standard descriptors get the null device first, so that no file lands on them.
    os::openstandard();
    // A console window of the program's own closes with it: it stays until a key is
    // pressed, so that its user can read it.
    const bool ownsconsole = os::ownsconsole();
    const CommandLine command = readcommandline(argc, argv, ownsconsole);
    // -h, --help and --version are plain text on standard output, without the console.
    if (command.ask == CommandLine::Ask::plainhelp || command.ask == CommandLine::Ask::version) {
        const int status = plainoption(command.ask == CommandLine::Ask::version);
        if (ownsconsole) {
            std::fputs(kClosePrompt, stdout);
            std::fflush(stdout);
            waitforkey();
        }
        return status;
    }
    ConsoleSession console;
    const int status = run(command);
    if (ownsconsole) {
        textcolor(kLightGrey);
        cprintf(kClosePrompt);
        waitforkey();
    }
    return status;
}

}  // namespace varnok
