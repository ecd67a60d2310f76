// Whole runs on random plot pairs, held to the plain model of the sorting rules.
#include <gtest/gtest.h>

#include <random>

#include "model.h"
#include "support.h"

namespace varnok {
namespace {

using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

// A random plot: the signature, prolog lines, the prolog's end, body lines of drawing
// letters, comments, long and odd lines, the body's end, and a rest; now and then with
// lone CRs, NULs, bare LFs, a missing line end or a Ctrl-Z.
std::string randomplot(std::mt19937_64& rng, std::size_t bodylines = 60) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const char* bytes = "lacbsophLx %0123456789\r\t";
    auto line = [&](std::size_t len) {
        std::string s;
        for (std::size_t i = 0; i < len; ++i) s += pick(50) == 0 ? '\0' : bytes[pick(24)];
        return s;
    };
    const char* eol = pick(4) == 0 ? "\n" : "\r\n";
    std::string plot = std::string("%!PS-Adobe-3.0") + eol;
    for (std::size_t i = pick(6); i > 0; --i) plot += line(pick(3) ? pick(40) : 70 + pick(100)) + eol;
    plot += std::string("gsave 0 0 SelectPage") + eol;
    for (std::size_t i = pick(bodylines); i > 0; --i) {
        const std::size_t kind = pick(10);
        if (kind == 0) plot += "% " + line(pick(20)) + eol;
        else if (kind == 1) plot += line(150 + pick(30)) + eol;
        else if (kind == 2) plot += line(pick(400)) + eol;
        else plot += line(pick(12)) + " " + "labcsoph"[pick(8)] + eol;
    }
    if (pick(5)) plot += std::string("showpage grestore") + eol + "1 2 l" + eol;
    if (pick(4) == 0) plot.pop_back();
    if (pick(8) == 0) plot[pick(plot.size())] = '\x1a';
    return plot;
}

TEST(Model, RunsOnRandomPairsMatchThePlainRules) {
    std::mt19937_64 rng(4711);
    int sorted = 0;
    for (int round = 0; round < 40; ++round) {
        TempDir dir;
        const std::string one = randomplot(rng), two = randomplot(rng);
        writefile(dir / "one.ps", one);
        writefile(dir / "two.ps", two);
        const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", "out.ps"});
        const bool drawable = model::bodyoffset(one) >= 0 && model::bodyoffset(two) >= 0;
        if (!drawable) {
            EXPECT_EQ(run.status, 1) << "round " << round;
            EXPECT_NE(run.screen.find("No drawing found"), std::string::npos) << run.screen;
            continue;
        }
        ASSERT_EQ(run.status, 0) << "round " << round << "\n" << run.screen;
        ++sorted;
        const model::Sorted expected = model::sort(one, two);
        EXPECT_EQ(readfile(dir / "out.ps"), expected.output) << "round " << round;
        EXPECT_TRUE(run.screen.ends_with("Total lines transformed: " +
                                         std::to_string(expected.total) + "\n"))
            << "round " << round << "\n" << run.screen;
        const char* labels[8] = {"'Lines'    transformed: ", "'Arcs'     transformed: ",
                                 "'Bars'     transformed: ", "'Circles'  transformed: ",
                                 "'Squares'  transformed: ", "'Octagons' transformed: ",
                                 "'Pies'     transformed: ", "'Holes'    transformed: "};
        for (int pass = 0; pass < 8; ++pass) {
            const std::string row = labels[pass] + std::to_string(expected.counts[pass]) + "\n";
            EXPECT_NE(run.screen.find(row), std::string::npos) << row << run.screen;
        }
    }
    EXPECT_GE(sorted, 25);  // most pairs must get through to the passes
}

// Plots of several read buffers: lines, CR LF pairs and long lines fall across refills.
TEST(Model, LargePairsMatchThePlainRules) {
    std::mt19937_64 rng(1234);
    for (int round = 0; round < 3; ++round) {
        TempDir dir;
        std::string one, two;
        do one = randomplot(rng, 60000); while (model::bodyoffset(one) < 0);
        do two = randomplot(rng, 60000); while (model::bodyoffset(two) < 0);
        writefile(dir / "one.ps", one);
        writefile(dir / "two.ps", two);
        const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", "out.ps"});
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_TRUE(readfile(dir / "out.ps") == model::sort(one, two).output) << "round " << round;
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
