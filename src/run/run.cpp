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
#include <vector>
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
#include "os/space.h"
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

// Above the count columns of both sides, on the "Filtering ..." row: the top's counts in
// the column where one side's stand, the bottom's in the second.
constexpr char kSidesHeading[] = "              top          bottom";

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
    const Input* beside = nullptr;  // the bottom side's, whose counts its rows show beside its own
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
        liverowsadd(input.labels[k], &input.sections.counts[k],
                    input.beside != nullptr ? &input.beside->sections.counts[k] : nullptr);
    }
}

// "Cannot write" where it failed and the system's words for why, or the line a PDF or
// PNG cannot draw.
void saycannotwrite(const SortedOutput& out, const char* outputfile) {
    const WriteFailure failure = out.failure(outputfile);
    if (failure.what == WriteFailure::What::draw) {
        sayfailure(kCannotDraw, failure.where, failure.format);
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

// The checks before anything is written; each says its own failure; the space is
// checked where space says.
bool checkall(Inputs& inputs, const char* outputfile, bool space = true) {
    const char* inputfile1 = inputs[0].name;
    const char* inputfile2 = inputs[1].name;
    if (space && !checkspace(inputfile1, inputfile2, outputfile)) return false;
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

// The plots of one side, or of both (the top's first), and their checks: the space once,
// against the two largest plots, as each plot is held to it on its own; then each pair's.
struct Sides {
    std::array<Inputs, 2> pairs{};
    std::size_t count = 1;
    Inputs& top() { return pairs[0]; }
};

bool checksides(Sides& sides, const char* outputfile) {
    if (sides.count == 1) return checkall(sides.top(), outputfile);
    std::vector<const char*> names;
    for (const Inputs& pair : sides.pairs) {
        for (const Input& input : pair) names.push_back(input.name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const char* a, const char* b) { return os::filelength(a) > os::filelength(b); });
    if (!checkspace(names[0], names[1], outputfile)) return false;
    Input& top = sides.pairs[0][0];
    Input& bottom = sides.pairs[1][0];
    // The sheet takes the top's prolog for both: the sides are of one kind and one board.
    return checkall(sides.pairs[0], outputfile, false) && checkall(sides.pairs[1], outputfile, false) &&
           checkkinds(top.name, top.layout, bottom.name, bottom.layout) &&
           checkboards(top.name, top.in, top.layout, bottom.name, bottom.in, bottom.layout);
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
    std::string operators;  // those the prolog defines in EAGLE's forms, for the spread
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

// The operator letters of an input's passes: the shapes the sorted plot takes of it.
std::string passletters(int input) {
    std::string letters;
    for (const Pass& pass : kPasses) {
        if (pass.input == input) letters += pass.letter;
    }
    return letters;
}

// What both bodies draw, for the aids placed on the board and the spread: in the fast
// lanes both at once, the second in a thread of its own. False after the message of a read
// error.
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
        adddrawn(aids.drawn, drawn[i], passletters(static_cast<int>(i)));
    }
    return true;
}

// The shape of the board the spread would leave no width, said with its size: "a line of
// 0.15 mm". kExitOk where none is.
int checkvanishing(const Aids& aids) {
    const auto none = vanishing(aids.drawn.narrowest, aids.plan);
    if (!none) return kExitOk;
    sayfailure(kSpreadLeavesNone, aids.command.given[static_cast<std::size_t>(Aid::spread)], shapename(*none));
    usagehint();
    return kExitUsage;
}

// Whether both sides go on one sheet: plots of one page that draw something, both sides
// with their marks within the printable area. False after the message and the usage hint.
bool sidesfit(const Aids& aids, const Input& first) {
    const StopMessage* why = !aids.drawn.box                                    ? &kSidesNoDrawing
                             : aids.drawn.rows > 1 || aids.drawn.columns > 1 ? &kSidesTiled
                             : !aids.plan.sheet.fits                         ? &kSidesPastPage
                                                                             : nullptr;
    if (why == nullptr) return true;
    sayfailure(*why, first.name);
    usagehint();
    return false;
}

// Whether the sheet asked for can be made: an EPS plot put on a paper draws something; the
// copies go on a plot of one page that draws something, within its printable area.
// kExitOk, or kExitUsage after the message and the usage hint.
int checksheet(const Aids& aids, const Input& first) {
    const CommandLine& command = aids.command;
    if (command.aids.paper() && first.layout.kind == Kind::eps && !aids.drawn.box) {
        sayfailure(kNoDrawingArea, command.papergiven, first.name);
        usagehint();
        return kExitUsage;
    }
    const drawing::Sheet& sheet = aids.plan.sheet;
    if (!aids.plan.paperfits) {
        sayfailure(kPastPaper, command.papergiven, first.name);
    } else if (command.aids.bothsides) {
        if (!sidesfit(aids, first)) return kExitUsage;
        return kExitOk;
    } else if (!command.aids.sheet()) {
        return kExitOk;
    } else if (!aids.drawn.box) {
        sayfailure(kNoDrawingArea, command.copiesgiven, first.name);
    } else if (aids.drawn.rows > 1 || aids.drawn.columns > 1) {
        sayfailure(kSheetTiled, command.copiesgiven, first.name);
    } else if (!sheet.fits) {
        const std::string would = command.aids.columns > 0
                                      ? std::to_string(sheet.fitcolumns) + "x" + std::to_string(sheet.fitrows)
                                      : std::to_string(sheet.fitcolumns * sheet.fitrows);
        sayfailure(kCopiesPastPage, command.copiesgiven, would);
    } else {
        return kExitOk;
    }
    usagehint();
    return kExitUsage;
}

// Whether the first plot can take every aid asked for, with the aids' plan: kExitOk, or
// the status after its message (and where the usage is, for an aid that the plot cannot
// take).
int checkaids(Aids& aids, Sides& sides, bool fast) {
    if (!aids.any()) return kExitOk;
    const PrintAids& asked = aids.command.aids;
    Input& first = sides.top()[0];
    for (std::size_t p = 0; p < sides.count && walksbodies(asked); ++p) {
        if (!walkdrawn(aids, sides.pairs[p], fast)) return kExitFailed;
    }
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
    if (const int status = checksheet(aids, first); status != kExitOk) return status;
    return checkvanishing(aids);
}

// With the spread, the first plot's drawing operators held to EAGLE's forms, which the
// spread is written around (a PDF holds the whole prolog to them first): kExitOk, or the
// status after the message and where the usage is.
int checkspreadforms(Aids& aids, const Input& first, const EaglePrologCheck& prolog) {
    if (aids.plan.spread == 0) return kExitOk;
    const EagleForms forms = prolog.forms();
    if (!forms.departs.empty()) {
        sayfailure(kNotEagleSpread, first.name, forms.departs);
        usagehint();
        return kExitUsage;
    }
    aids.operators = forms.operators;
    return kExitOk;
}

// The aids' lines of the sorted PostScript, counted in the total. A PDF draws the aids
// from their plan instead: its sorted PostScript leaves them out, and the total counts
// them as the PostScript has them.
struct AidLines {
    std::string text;
    bool written = true;
    std::string instead;  // what a PDF is told in their place, uncounted
    void put(TextWriter& out, std::int64_t& total) const {
        if (written) {
            writelines(out, text, total);
        } else {
            total += std::count(text.begin(), text.end(), '\n');
            std::int64_t uncounted = 0;
            writelines(out, instead, uncounted);
        }
    }
};

// The lines that open each copy of the sheet and close it; none without copies. A PDF is
// told where each copy begins and ends, and draws its offset and aids from the plan.
struct CopyLines {
    std::vector<AidLines> open;
    std::vector<int> pairs;  // the pair of plots each is drawn from
    AidLines close;
};

CopyLines copylines(const drawing::AidPlan& plan, bool pdf) {
    CopyLines lines;
    if (!plan.copied()) return lines;
    for (std::size_t k = 0; k < plan.sheet.copies.size(); ++k) {
        lines.open.push_back({copyopen(plan, k), !pdf, std::string(kCopyMark) + std::to_string(k) + "\n"});
        lines.pairs.push_back(plan.sheet.copies[k].pair);
    }
    lines.close = {std::string(kCopyClose), !pdf, std::string(kCopyEndMark) + "\n"};
    return lines;
}

// Opens the output (for a PDF or a PNG, with its sink) and copies the first plot's prolog
// into it, and the aids' setup behind it.
bool startoutput(Inputs& inputs, const Aids& aids, PdfPlan* pdf, const PngRun* png, SortedOutput& out,
                 const char* outputfile, std::int64_t& total, bool fast) {
    SortedOutput::SinkMaker makesink;
    if (pdf != nullptr) {
        // An EPS's page is the box its %%BoundingBox line now says.
        if (aids.plan.boundingbox) pdf->setup.boundingbox = aids.plan.boundingbox;
        if (aids.plan.paper) pdf->setup.boundingbox = aids.plan.paper->page;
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
    const std::string signature = signatureline(aids.plan);
    if (const Fault fault = copyprolog(out, inputs[0].in, inputs[0].layout, total, boxline, hiresline, signature);
        fault != Fault::none) {
        sayfault(fault, inputs[0].name, out, outputfile);
        return false;
    }
    textcolor(kGreen);
    cprintf("File saving as >%s<   -  Definition transformed\n\r", outputfile);
    if (pdf != nullptr) cprintf("Output as PDF, to print at 100%%\n\r");
    if (png != nullptr) cprintf("%s\n\r", pngrow(*png));
    if (pdf == nullptr && png == nullptr && !signature.empty()) {
        cprintf("Output as a PostScript page on the paper, not EPS\n\r");
    }
    // A spread of 0 is named, and changes nothing written.
    if (!aids.any() && !aids.command.given[static_cast<std::size_t>(Aid::spread)].empty()) {
        cprintf("%s\n\r", aidsline(aids.command));
    }
    if (aids.any()) {
        AidLines{aidsetup(aids.plan, aids.frame.hole, aids.operators), pdf == nullptr && png == nullptr, {}}.put(
            out.out(), total);
        if (const std::string named = aidsline(aids.command); !named.empty()) cprintf("%s\n\r", named.c_str());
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

// A page of both plots once per copy of the sheet, each between the lines that place it,
// both inputs read again from the page's start for each: the plain road, the same bytes
// for every copy, without holding a page's drawing.
bool sortcopies(Sides& sides, SortedOutput& out, const char* outputfile, Ends& ends, const CopyLines& copies,
                std::int64_t& total, bool fast) {
    if (copies.open.empty()) return sortpage(sides.top(), out, outputfile, ends, fast);
    std::array<std::array<std::int64_t, kInputs>, 2> start{};
    std::array<bool, 2> sorted{};
    for (std::size_t p = 0; p < sides.count; ++p) {
        for (std::size_t i = 0; i < kInputs; ++i) start[p][i] = sides.pairs[p][i].in.tell();
    }
    for (std::size_t k = 0; k < copies.open.size(); ++k) {
        const auto p = static_cast<std::size_t>(copies.pairs[k]);
        Inputs& inputs = sides.pairs[p];
        for (std::size_t i = 0; sorted[p] && i < inputs.size(); ++i) {
            if (!inputs[i].in.seek(start[p][i])) {
                liverowsend();
                sayfailure(kCannotRead, inputs[i].name);
                return false;
            }
        }
        sorted[p] = true;
        copies.open[k].put(out.out(), total);
        if (!sortpage(inputs, out, outputfile, ends, fast)) return false;
        copies.close.put(out.out(), total);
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
bool sortpages(Sides& sides, SortedOutput& out, const char* outputfile, const AidLines& pagelines,
               const CopyLines& copies, std::int64_t& total, bool fast) {
    Inputs& inputs = sides.top();
    for (;;) {
        Ends ends{};
        if (!sortcopies(sides, out, outputfile, ends, copies, total, fast)) return false;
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
bool startfiltering(Sides& sides, RowMark& filtering) {
    for (std::size_t p = 0; p < sides.count; ++p) {
        takepasses(sides.pairs[p]);
        for (Input& input : sides.pairs[p]) {
            if (!input.in.seek(input.layout.bodyoffset)) {
                sayfailure(kCannotRead, input.name);
                return false;
            }
        }
    }
    // Both sides: the bottom's counts beside the top's, in one block under two headings.
    for (std::size_t i = 0; sides.count == 2 && i < kInputs; ++i) {
        sides.top()[i].beside = &sides.pairs[1][i];
        sides.pairs[1][i].shown = true;
    }
    filtering = markrow();
    textcolor(kBlinkingGreen);
    if (sides.count == 2) {
        cprintf("Filtering ...");
        textcolor(kGreen);
        cprintf("%s\n\r", kSidesHeading);
    } else {
        cprintf("Filtering ...\n\r");
    }
    textcolor(kGreen);
    liverowsstart();
    return true;
}

// The counts final: the "Filtering ..." row rewritten without blinking where it is still
// on the screen (on a small one it has scrolled off; count rows wider than the screen take
// more than a row each), the cursor below the count rows.
void endfiltering(const Sides& sides, RowMark filtering, std::int64_t& total) {
    liverowsend();
    for (std::size_t p = 0; p < sides.count; ++p) {
        for (const Input& input : sides.pairs[p]) {
            for (std::int64_t count : input.sections.counts) total += count;
        }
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
int closeoutput(const Sides& sides, SortedOutput& out, const char* outputfile, const AidLines& closing,
                std::int64_t& total) {
    const Inputs& inputs = sides.pairs[0];
    for (std::size_t p = 0; p < sides.count; ++p) {
        for (const Input& input : sides.pairs[p]) {
            if (!input.in.unchanged()) {
                sayfailure(input.in.failed() ? kCannotRead : kChanged, input.name);
                return kExitFailed;
            }
        }
    }
    closing.put(out.out(), total);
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
    const Drawn* walked = walksbodies(command.aids) ? &aids.drawn : nullptr;
    return startdrill(drill, command.drillfile, {inputs[0].name, inputs[0].in, inputs[0].layout},
                      {inputs[1].name, inputs[1].in, inputs[1].layout}, walked, fast);
}

// Each side's plots by their names: the top's (or the one side's) first.
void namesides(const CommandLine& command, Sides& sides) {
    sides.count = command.aids.bothsides ? 2 : 1;
    for (std::size_t p = 0; p < sides.count; ++p) {
        sides.pairs[p][0].name = command.names[2 * p];
        sides.pairs[p][1].name = command.names[2 * p + 1];
    }
}

// Each pair's plots in the wrong order, said of the first that is.
bool anyswapped(Sides& sides) {
    for (std::size_t p = 0; p < sides.count; ++p) {
        if (!swapped(sides.pairs[p])) continue;
        sayfailure(kSwapped, sides.pairs[p][0].name, sides.pairs[p][1].name);
        return true;
    }
    return false;
}

// For a PNG, what both plots draw (where the aids did not walk them already) and the
// image's plan: kExitOk, or the status after its message.
int startpng(const CommandLine& command, Aids& aids, Inputs& inputs, const EaglePrologCheck& prolog, bool fast,
             PngRun& png) {
    if (!(aids.any() && walksbodies(command.aids)) && !walkdrawn(aids, inputs, fast)) return kExitFailed;
    return checkpng(command, inputs[0].name, inputs[0].layout.kind, aids.frame, prolog, aids.drawn, aids.plan, png);
}

int sortrun(const CommandLine& command, std::int64_t& total) {
    Sides sides;
    namesides(command, sides);
    Inputs& inputs = sides.top();
    const char* outputfile = command.outputfile();
    if (!checksides(sides, outputfile)) return kExitFailed;
    Aids aids{command, {}, {}, {}, {}};
    // The first plot's prolog, read once for the aids and the PDF's page, and for a PDF or
    // the spread into its check too.
    EaglePrologCheck prolog;
    PrologLine checked;
    const bool png = command.png.asked;
    if (command.pdf || png || command.aids.spread != 0) {
        checked = [&prolog](std::string_view line) { prolog.line(line); };
    }
    if ((aids.any() || command.pdf || png) && !readframe(inputs[0].in, inputs[0].layout, aids.frame, checked)) {
        sayfailure(kCannotRead, inputs[0].name);
        return kExitFailed;
    }
    const bool fast = fastlanes(inputs);
    if (const int status = checkaids(aids, sides, fast); status != kExitOk) return status;
    PdfPlan plan;
    if (command.pdf) {
        if (const int status = checkpdf(aids, inputs[0], prolog, plan); status != kExitOk) return status;
    }
    if (const int status = checkspreadforms(aids, inputs[0], prolog); status != kExitOk) return status;
    PngRun pngrun;
    if (png) {
        if (const int status = startpng(command, aids, inputs, prolog, fast, pngrun); status != kExitOk) return status;
    }
    DrillRun drill;
    if (!drillbefore(command, inputs, aids, drill, fast)) return kExitFailed;
    const AidLines pagelines{aidpage(aids.plan), !command.pdf && !png, {}};
    SortedOutput out;
    if (!startoutput(inputs, aids, command.pdf ? &plan : nullptr, png ? &pngrun : nullptr, out, outputfile, total,
                     fast)) {
        return kExitFailed;
    }
    if (command.drillfile != nullptr) saydrill(drill);
    RowMark filtering;
    if (!startfiltering(sides, filtering)) return kExitFailed;
    if (!sortpages(sides, out, outputfile, pagelines, copylines(aids.plan, command.pdf), total, fast)) {
        return kExitFailed;
    }
    endfiltering(sides, filtering, total);
    if (anyswapped(sides)) return kExitFailed;
    const AidLines closing{paperclosing(aids.plan), !command.pdf && !png, {}};
    if (const int status = closeoutput(sides, out, outputfile, closing, total); status != kExitOk) return status;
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
