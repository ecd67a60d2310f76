// Whole runs on random plot pairs, held to the plain model of the sorting rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "model.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

// What a random plot is laid out as: a PS plot with the "gsave R C SelectPage" lines of
// its pages after the first, or an EPS plot. A plot that is not varied is a PS plot of
// one page made as before EPS plots and pages were known.
struct Shape {
    bool varied = false;
    bool eps = false;
    std::vector<std::string> pages;
};

// Lines that look like a drawing line, or a page line, but are none.
const char* const kNearDrawingLines[] = {"1  2 l", "1 2 l ", " 1 2 l", "1 2 lx", "1 2 L", "1. 2 l",
                                         ".5 2 l", "-.5 2 l", "1.2.3 4 l", "- 2 l", "1-2 l", "--1 l",
                                         "l", "1 2 3", "1 2 l l", "1\t2 l", "+1 2 l"};
const char* const kNearPageLines[] = {"gsave 0 1 SelectPage ", " gsave 0 1 SelectPage",
                                      "gsave -1 0 SelectPage", "gsave 0 1.0 SelectPage",
                                      "gsave  0 1 SelectPage", "gsave 0 SelectPage",
                                      "gsave 0 1 2 SelectPage", "gsave 0 x SelectPage",
                                      "gsave 0 1 selectpage", "gsave 0 1 SelectPage x"};

std::string randomnumber(std::mt19937_64& rng) {
    std::string n = rng() % 4 ? "" : "-";
    const std::string digits = std::to_string(rng() % (rng() % 2 ? 10 : 1000000));
    return rng() % 4 ? n + digits : n + digits + "." + std::to_string(rng() % 100);
}

std::string randomdrawingline(std::mt19937_64& rng) {
    std::string line = randomnumber(rng);
    for (std::size_t i = rng() % 8; i > 0; --i) line += " " + randomnumber(rng);
    return line + " " + "labcsoph"[rng() % 8];
}

std::string randompageline(std::mt19937_64& rng) {
    const std::uint64_t row = rng() % (rng() % 8 ? 3 : 1000), column = rng() % 4;
    return "gsave " + std::string(rng() % 10 ? "" : "0") + std::to_string(row) + " " +
           std::to_string(column) + " SelectPage";
}

// A random plot: the signature, prolog lines, the prolog's end (or, for an EPS plot, now
// and then lines that are nearly drawing lines and mostly a first drawing line), body
// lines of drawing letters, comments, long and odd lines, the body's end, further pages,
// and a rest; now and then with lone CRs, NULs, bare LFs, a missing line end or a Ctrl-Z.
std::string randomplot(std::mt19937_64& rng, std::size_t bodylines = 60, const Shape& shape = {}) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const char* bytes = "lacbsophLx %0123456789\r\t";
    auto line = [&](std::size_t len) {
        std::string s;
        for (std::size_t i = 0; i < len; ++i) s += pick(50) == 0 ? '\0' : bytes[pick(24)];
        return s;
    };
    const char* eol = pick(4) == 0 ? "\n" : "\r\n";
    const bool varied = shape.varied;
    auto body = [&](std::string& plot) {
        for (std::size_t i = pick(bodylines); i > 0; --i) {
            const std::size_t kind = pick(10);
            if (kind == 0) plot += "% " + line(pick(20)) + eol;
            else if (kind == 1) plot += line(150 + pick(30)) + eol;
            else if (kind == 2) plot += line(pick(400)) + eol;
            else if (kind == 3 && varied) plot += randomdrawingline(rng) + eol;
            else plot += line(pick(12)) + " " + "labcsoph"[pick(8)] + eol;
        }
    };
    std::string plot = std::string(shape.eps ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!PS-Adobe-3.0") + eol;
    for (std::size_t i = pick(6); i > 0; --i) plot += line(pick(3) ? pick(40) : 70 + pick(100)) + eol;
    if (shape.eps) {
        for (std::size_t i = pick(3); i > 0; --i) {
            plot += pick(4) ? std::string(kNearDrawingLines[pick(std::size(kNearDrawingLines))]) + eol
                            : std::string(79, 'x') + randomdrawingline(rng) + eol;
        }
        if (pick(8)) plot += randomdrawingline(rng) + eol;
    } else {
        // A drawing line before the prolog's end makes no EPS plot of it.
        if (varied && pick(3) == 0) plot += randomdrawingline(rng) + eol;
        plot += std::string("gsave 0 0 SelectPage") + eol;
    }
    body(plot);
    for (const std::string& page : shape.pages) {
        plot += std::string("showpage grestore") + eol + page + eol;
        body(plot);
    }
    if (!varied) {
        if (pick(5)) plot += std::string("showpage grestore") + eol + "1 2 l" + eol;
    } else if (pick(5)) {
        plot += std::string("showpage grestore") + eol;
        const std::size_t rest = pick(4);
        if (rest == 1) plot += std::string(kNearPageLines[pick(std::size(kNearPageLines))]) + eol;
        if (rest == 2) plot += eol + randompageline(rng) + eol;  // not right after the body's end
        if (rest == 3) plot += randompageline(rng) + (pick(2) ? eol : "");  // a page, in PS only
        plot += "1 2 l" + std::string(eol);
    }
    if (pick(4) == 0) plot.pop_back();
    if (pick(8) == 0) plot[pick(plot.size())] = '\x1a';
    return plot;
}

// A random plot of the shape that holds a drawing, as most do: drawn again until one does.
std::string drawable(std::mt19937_64& rng, std::size_t bodylines, const Shape& shape) {
    std::string plot;
    do plot = randomplot(rng, bodylines, shape);
    while (model::layout(plot).kind == model::Kind::none);
    return plot;
}

// A pair of random shapes: mostly two of one layout, now and then two that differ in
// kind or in pages.
std::pair<Shape, Shape> randomshapes(std::mt19937_64& rng) {
    Shape one;
    one.varied = true;
    one.eps = rng() % 3 == 0;
    if (!one.eps) {
        for (std::size_t i = rng() % 4; i > 0; --i) one.pages.push_back(randompageline(rng));
    }
    Shape two = one;
    switch (rng() % 8) {
        case 0:
        case 3:  // the other kind
            two.eps = !one.eps;
            two.pages.clear();
            if (!two.eps) {
                for (std::size_t i = rng() % 3; i > 0; --i) two.pages.push_back(randompageline(rng));
            }
            break;
        case 1:  // another page, or one less
            if (one.eps) break;
            if (!two.pages.empty() && rng() % 2) two.pages.pop_back();
            else two.pages.insert(two.pages.begin() + static_cast<long>(rng() % (two.pages.size() + 1)),
                                  randompageline(rng));
            break;
        case 2:  // another page line
            if (two.pages.empty()) break;
            two.pages[rng() % two.pages.size()] += rng() % 2 ? " " : "";
            two.pages[rng() % two.pages.size()].insert(6, "1");
            break;
        default: break;
    }
    if (rng() % 2) std::swap(one, two);
    return {one, two};
}

const char* const kLabels[8] = {"'Lines'    transformed: ", "'Arcs'     transformed: ",
                                "'Bars'     transformed: ", "'Circles'  transformed: ",
                                "'Squares'  transformed: ", "'Octagons' transformed: ",
                                "'Pies'     transformed: ", "'Holes'    transformed: "};

// What the model sees in a plot, for the messages: "EPS", "PS of 3 pages", "no drawing".
std::string described(const std::string& plot) {
    const model::Layout l = model::layout(plot);
    if (l.kind == model::Kind::none) return "no drawing";
    if (l.kind == model::Kind::eps) return "EPS";
    return "PS of " + std::to_string(l.pages.size()) + " page(s)";
}

// Runs VARNOK on a pair and holds the output file, the screen and the status to the
// model. Returns what the model expected.
model::Sorted expectrun(const std::string& one, const std::string& two, std::string what) {
    what += " (" + described(one) + " and " + described(two) + ")";
    TempDir dir;
    writefile(dir / "one.ps", one);
    writefile(dir / "two.ps", two);
    const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", "out.ps"});
    const model::Sorted expected = model::sort(one, two);
    const bool fails = expected.failure != model::Failure::none;
    if (run.status != (fails ? 1 : 0)) {
        ADD_FAILURE() << what << ": status " << run.status << "\n" << run.screen;
        return expected;
    }
    if (fails) {
        EXPECT_TRUE(run.screen.ends_with(model::failurescreen(expected.failure, "one.ps", "two.ps")))
            << what << "\n" << run.screen;
        EXPECT_FALSE(fs::exists(dir / "out.ps")) << what;
        return expected;
    }
    EXPECT_TRUE(fs::exists(dir / "out.ps") && readfile(dir / "out.ps") == expected.output) << what;
    std::string rows;
    for (int pass = 0; pass < 8; ++pass) {
        rows += std::string("   ") + kLabels[pass] + std::to_string(expected.counts[pass]) + "\n";
    }
    rows += "Succesfully done               - Total lines transformed: " +
            std::to_string(expected.total) + "\n";
    EXPECT_TRUE(run.screen.ends_with(rows)) << what << "\n" << rows << run.screen;
    return expected;
}

TEST(Model, RunsOnRandomPairsMatchThePlainRules) {
    std::mt19937_64 rng(4711);
    int sorted = 0;
    for (int round = 0; round < 40; ++round) {
        const std::string one = randomplot(rng), two = randomplot(rng);
        const auto expected = expectrun(one, two, "round " + std::to_string(round));
        sorted += expected.failure == model::Failure::none;
    }
    EXPECT_GE(sorted, 25);  // most pairs must get through to the passes
}

// Pairs of EPS plots, of plots of several pages, and pairs that differ in kind or pages.
TEST(Model, RunsOnRandomPairsOfEveryLayoutMatchThePlainRules) {
    std::mt19937_64 rng(1712);
    int eps = 0, pages = 0, kinds = 0, pagesdiffer = 0;
    for (int round = 0; round < 160; ++round) {
        const auto [shape1, shape2] = randomshapes(rng);
        const std::string one = randomplot(rng, 40, shape1), two = randomplot(rng, 40, shape2);
        const auto expected = expectrun(one, two, "round " + std::to_string(round));
        const model::Layout layout = model::layout(one);
        if (expected.failure == model::Failure::none) {
            eps += layout.kind == model::Kind::eps;
            pages += layout.pages.size() > 1;
        }
        kinds += expected.failure == model::Failure::kinds;
        pagesdiffer += expected.failure == model::Failure::pages;
    }
    // Each layout and failure must come up often enough to be tried.
    EXPECT_GE(eps, 20);
    EXPECT_GE(pages, 15);
    EXPECT_GE(kinds, 15);
    EXPECT_GE(pagesdiffer, 15);
}

// The boards two plots name in their header comments: refused where both name one and the
// names differ, whatever else the lines hold, as the plain rules read them.
TEST(Model, TitlesOfTwoBoardsMatchThePlainRules) {
    const std::string long1 = "%%Title: " + std::string(100, 'x') + "1", long2 = "%%Title: " + std::string(100, 'x') + "2";
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"%%Title: a.brd\r\n", "%%Title: a.brd\r\n"},
        {"%%Title: a.brd\r\n", "%%Title: b.brd\r\n"},
        {"%%Title:  a.brd \t\r\n", "%%Title:a.brd\n"},
        {"%%Title: a.brd\r\n", ""},
        {"%%Title: a.brd\r%%\n", "%%Title: a.brd\r\n"},
        {"%%EndComments\r\n%%Title: a.brd\r\n", "%%Title: b.brd\r\n"},
        {"% a comment\r\nx\r\n%%Title: a.brd\r\n", "%%Title: b.brd\r\n"},
        {long1 + "\r\n", long2 + "\r\n"},
    };
    int refused = 0;
    for (std::size_t k = 0; k < headers.size(); ++k) {
        const std::string one = "%!PS-Adobe-3.0 EPSF-3.0\r\n" + headers[k].first + "1 2 3 4 5 l\r\n";
        const std::string two = "%!PS-Adobe-3.0 EPSF-3.0\r\n" + headers[k].second + "10 10 100 h\r\n";
        refused += expectrun(one, two, "titles " + std::to_string(k)).failure == model::Failure::boards;
    }
    EXPECT_EQ(refused, 3);
}

// Plots of several read buffers: lines, CR LF pairs and long lines fall across refills,
// and so do the ends of pages and the start of an EPS body.
TEST(Model, LargePairsMatchThePlainRules) {
    std::mt19937_64 rng(1234);
    for (int round = 0; round < 3; ++round) {
        const std::string one = drawable(rng, 60000, {}), two = drawable(rng, 60000, {});
        EXPECT_EQ(expectrun(one, two, "round " + std::to_string(round)).failure, model::Failure::none);
    }
}

TEST(Model, LargePairsOfEveryLayoutMatchThePlainRules) {
    std::mt19937_64 rng(4321);
    const Shape eps{true, true, {}}, pages{true, false, {"gsave 0 1 SelectPage", "gsave 1 0 SelectPage"}};
    for (const Shape& shape : {eps, eps, pages, pages}) {
        const std::string one = drawable(rng, 30000, shape), two = drawable(rng, 30000, shape);
        expectrun(one, two, shape.eps ? "EPS" : "pages");
    }
}

// Long bodies of plain drawing lines, as the CAD program writes them, that a Ctrl-Z
// ends in a later read buffer, inside a line or between two.
TEST(Model, CtrlZEndsALongPlainBody) {
    std::mt19937_64 rng(2612);
    auto plot = [&] {
        std::string p = "%!PS-Adobe-3.0\r\ngsave 0 0 SelectPage\r\n";
        while (p.size() < 3 * (1 << 18)) {
            p += std::to_string(rng() % 100000) + " " + std::to_string(rng() % 100000) + " " +
                 "labcsoph"[rng() % 8] + "\r\n";
        }
        return p + "showpage grestore\r\n";
    };
    for (int round = 0; round < 4; ++round) {
        TempDir dir;
        std::string one = plot(), two = plot();
        std::string& cut = round % 2 ? one : two;
        std::size_t at = cut.size() / 3 + rng() % (cut.size() / 2);
        if (round >= 2) at = cut.find('\n', at) + 1;  // between two lines
        cut[at] = '\x1a';
        writefile(dir / "one.ps", one);
        writefile(dir / "two.ps", two);
        const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", "out.ps"});
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_TRUE(readfile(dir / "out.ps") == model::sort(one, two).output) << "round " << round;
    }
}

}  // namespace
}  // namespace varnok
