// The print aids end to end, on every platform: bad values and plots that cannot take an
// aid stop before anything is written, with the message, the usage and exit status 2; a
// run with aids names them on the screen, puts them on every page, counts every line it
// writes and leaves the rest of the plot as without them. What the aids draw is held in
// pixels by printaids_test.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::dos;
using test::examplefile;
using test::ExampleDir;
using test::expectedfile;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

const std::string kOut = "out.ps";
const std::string kBefore = "%!PS existing output";

std::string banner() { return readfile(expectedfile("banner.txt")); }
const std::string kHint = "VARNOK --help shows the usage.\n";

const std::string kChecks = "Enough diskspace\nEAGLE - Postcript - File >board-fill.ps< found\n"
                            "EAGLE - Postcript - File >board-nofill.ps< found\n";

// A small PS plot: its prolog's lines, a hole in its body.
std::string psplot(const std::string& prolog, const std::string& body = "1000 1000 400 h\n") {
    return dos("%!PS-Adobe-3.0\n" + prolog + "gsave 0 0 SelectPage\n" + body + "showpage grestore\n");
}

const std::string kHole = "/h { /d exch def /y exch def /x exch def\n"
                          "   newpath x EU y EU d 2 div EU 0 360 arc 1 setgray fill } def\n";

// A PS plot on a printable area of width by height points from the page's corner, the
// drawing turned on it or not, with the body's lines between the first page's set-up and
// the last page's end, and the prolog's definitions given.
std::string pageplot(int width, int height, bool turned, const std::string& body, const std::string& defs = {}) {
    return psplot(defs + "/EU { 254 div 0.072 mul } def\n/MinDrawX 0 EU def\n/MinDrawY 0 EU def\n"
                  "/MaxDrawX 1 EU def\n/MaxDrawY 1 EU def\n/LeftMargin 0 def\n/BotMargin 0 def\n"
                  "/PageWidth " + std::to_string(width) + " def\n/PageHeight " + std::to_string(height) +
                      " def\n/RotateDrawing " + (turned ? "true" : "false") + " def\n",
                  body);
}

// A board of 150 by 100 points from the drawing's origin. The ruler beside it takes 305.3
// points along its x and 394.3 along its y (its ladder on top).
const std::string kBoard = "0 0 529167 0 0 l\n0 0 0 352778 0 l\n";
// A board of 150 points along x and 150 along y on a plot of two rows of pages (the second
// row's page empty), and one that reaches 195 along y.
const std::string kTwoRows = "0 0 529167 0 0 l\n0 0 0 529167 0 l\nshowpage grestore\ngsave 1 0 SelectPage\n";
const std::string kTwoRowsFull = "0 0 529167 0 0 l\n0 0 0 687917 0 l\nshowpage grestore\ngsave 1 0 SelectPage\n";

struct BadAid {
    const char* name;
    std::vector<std::string> args;
    std::string screen;  // after the banner, before the line that says where the usage is
    std::string plot = {};  // when given, both inputs instead of the example pair
};
void PrintTo(const BadAid& c, std::ostream* os) { *os << c.name; }

class BadAids : public ::testing::TestWithParam<BadAid> {};

TEST_P(BadAids, MessageUsageStatusTwoAndNothingWritten) {
    const BadAid& c = GetParam();
    ExampleDir dir;
    if (!c.plot.empty()) {
        writefile(dir / kFill, c.plot);
        writefile(dir / kNofill, c.plot);
    }
    writefile(dir / kOut, kBefore);
    const auto run = runvarnok(dir.path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.screen, banner() + c.screen + kHint);
    EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kBefore));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);  // no new file
}

BadAid option(const char* name, std::vector<std::string> aids, const std::string& message) {
    std::vector<std::string> args = {kFill, kNofill, kOut};
    args.insert(args.begin() + 1, aids.begin(), aids.end());  // among the names
    return {name, args, message + "\n"};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAids,
    ::testing::Values(
        option("drill_aid_not_a_number", {"--drill-aid=abc"}, "Option >--drill-aid=abc< has a bad value !"),
        option("drill_aid_unknown_unit", {"--drill-aid=0.3cm"}, "Option >--drill-aid=0.3cm< has a bad value !"),
        option("drill_aid_negative", {"--drill-aid=-1mm"}, "Option >--drill-aid=-1mm< has a bad value !"),
        option("drill_aid_empty", {"--drill-aid="}, "Option >--drill-aid=< needs a value !"),
        option("drill_aid_zero", {"--drill-aid=0"},
               "Option >--drill-aid=0< out of range: SIZE from 0.05mm to 2mm !"),
        option("drill_aid_too_small", {"--drill-aid=1mil"},
               "Option >--drill-aid=1mil< out of range: SIZE from 0.05mm to 2mm !"),
        option("drill_aid_too_large", {"--drill-aid=0.1in"},
               "Option >--drill-aid=0.1in< out of range: SIZE from 0.05mm to 2mm !"),
        option("drill_aid_twice", {"--drill-aid", "--drill-aid=0.2mm"}, "Option >--drill-aid=0.2mm< given twice !"),
        BadAid{"scale_without_value", {kFill, kNofill, kOut, "--scale"}, "Option >--scale< needs a value !\n"},
        option("scale_value_apart_too_large", {"--scale", "1.2"},
               "Option >--scale 1.2< out of range: each factor from 0.9 to 1.1 !"),
        option("scale_decimal_comma", {"--scale=1,02"}, "Option >--scale=1,02< has a decimal comma: write a point !"),
        option("drill_aid_decimal_comma", {"--drill-aid=0,3mm"},
               "Option >--drill-aid=0,3mm< has a decimal comma: write a point !"),
        option("scale_comma_as_point_still_too_large", {"--scale=1,5"},
               "Option >--scale=1,5< out of range: each factor from 0.9 to 1.1 !"),
        option("scale_16_digits_too_small", {"--scale=0.8000000000000000"},
               "Option >--scale=0.8000000000000000< out of range: each factor from 0.9 to 1.1 !"),
        option("scale_too_small", {"--scale=0.8"}, "Option >--scale=0.8< out of range: each factor from 0.9 to 1.1 !"),
        option("scale_y_too_large", {"--scale=1,1.2"},
               "Option >--scale=1,1.2< out of range: each factor from 0.9 to 1.1 !"),
        option("scale_three_factors", {"--scale=1,1,1"}, "Option >--scale=1,1,1< has a bad value !"),
        option("scale_without_y", {"--scale=1,"}, "Option >--scale=1,< has a bad value !"),
        option("scale_with_a_unit", {"--scale=1.05mm"}, "Option >--scale=1.05mm< has a bad value !"),
        option("spread_past_a_quarter_millimetre", {"--spread=0.26mm"},
               "Option >--spread=0.26mm< out of range: D from -0.25mm to 0.25mm !"),
        option("spread_negative_past_it_in_mil", {"--spread", "-10mil"},
               "Option >--spread -10mil< out of range: D from -0.25mm to 0.25mm !"),
        option("spread_two_signs", {"--spread=+-0.05mm"}, "Option >--spread=+-0.05mm< has a bad value !"),
        option("spread_decimal_comma", {"--spread=-0,05mm"},
               "Option >--spread=-0,05mm< has a decimal comma: write a point !"),
        option("mirror_with_a_value", {"--mirror=yes"}, "Option >--mirror=yes< takes no value !"),
        option("negative_twice", {"--negative", "--negative"}, "Option >--negative< given twice !"),
        option("an_option_misspelt", {"--mirrored"}, "Unknown option >--mirrored< !"),
        BadAid{"a_bad_value_after_the_names", {kFill, kNofill, kOut, "--scale=2"},
               "Option >--scale=2< out of range: each factor from 0.9 to 1.1 !\n"},
        // A drill aid's marks are holes as narrow as it makes them, which the negative's
        // spread narrows.
        // A hairline (width 0) is drawn as the thinnest line the printer makes, spread or not.
        BadAid{"spread_that_leaves_a_line_no_width", {"--spread=0.25mm", kFill, kNofill, kOut},
               kChecks + "Option >--spread=0.25mm< leaves a line of 0.5 mm no width !\n",
               psplot("/EU { 254 div 0.072 mul } def\n" + kHole, "0 0 9000 0 0 l\n0 0 0 9000 5000 l\n")},
        BadAid{"spread_that_leaves_a_marked_hole_no_width",
               {"--drill-aid=0.3mm", "--negative", "--spread=6mil", kFill, kNofill, kOut},
               kChecks + "Option >--spread=6mil< leaves a hole of 0.3 mm no width !\n"},
        BadAid{"spread_on_operators_of_another_form", {"--spread=0.02mm", kFill, kNofill, kOut},
               kChecks + "File >board-fill.ps< defines >l< otherwise than EAGLE: no spread of it !\n",
               psplot("/EU { 254 div 0.072 mul } def\n/inch { 72 mul } def\n1 setlinecap\n1 setlinejoin\n"
                      "/l { 5 { pop } repeat } def\n" + kHole, "0 0 1000 1000 10000 l\n1000 1000 4000 h\n")},
        BadAid{"drill_aid_without_a_hole_operator", {"--drill-aid", kFill, kNofill, kOut},
               kChecks + "Option >--drill-aid< needs a hole operator h, >board-fill.ps< has none !\n",
               psplot("/EU { 0.0072 mul } def\n%%BoundingBox: 0 0 612 792\n")},
        BadAid{"negative_without_a_hole_operator", {"--negative", kFill, kNofill, kOut},
               kChecks + "Option >--negative< needs a hole operator h, >board-fill.ps< has none !\n",
               psplot("/EU { 0.0072 mul } def\n%%BoundingBox: 0 0 612 792\n")},
        BadAid{"negative_on_a_plot_that_draws_nothing", {"--negative", kFill, kNofill, kOut},
               kChecks + "Option >--negative< needs a drawing area, >board-fill.ps< has none !\n",
               psplot("/EU { 0.0072 mul } def\n%%BoundingBox: 0 0 612 792\n" + kHole, "1000 1000 0 h\n")},
        BadAid{"mirror_on_an_eps_that_draws_nothing", {kFill, kNofill, kOut, "--mirror"},
               kChecks + "Option >--mirror< needs a drawing area, >board-fill.ps< has none !\n",
               dos("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\n/EU { 0.0072 mul } def\n" + kHole +
                   "/MinDrawX 0 def /MinDrawY 0 def /MaxDrawX 9 def /MaxDrawY 9 def\n1 2 0 h\n")},
        // A scale that takes the drawing past its pages' printable area: the three pages'
        // board reaches 2 points short of their right edge.
        BadAid{"scale_past_the_last_page", {"--scale=1.05", kFill, kNofill, kOut},
               kChecks + "Option >--scale=1.05< takes the drawing off the pages of >board-fill.ps< !\n",
               readfile(examplefile("board-fill-3pages.ps"))},
        BadAid{"scale_past_the_top_of_a_turned_page", {"--scale=1.02,1", kFill, kNofill, kOut},
               kChecks + "Option >--scale=1.02,1< takes the drawing off the pages of >board-fill.ps< !\n",
               psplot("/EU { 254 div 0.072 mul } def\n/inch { 72 mul } def\n/MinDrawX 0 EU def\n"
                      "/MinDrawY 0 EU def\n/MaxDrawX 1 inch def\n/MaxDrawY 1 inch def\n/LeftMargin 0 def\n"
                      "/BotMargin 0 def\n/PageWidth 100 def\n/PageHeight 200 def\n/RotateDrawing true def\n",
                      "0 0 529167 0 0 l\n0 0 0 352778 0 l\n")},  // 150 points along x, 100 along y: the paper's X
        // Past the second row of pages, which the plot has: 195 points up, 204.75 scaled.
        BadAid{"scale_past_the_second_row", {"--scale=1.05", kFill, kNofill, kOut},
               kChecks + "Option >--scale=1.05< takes the drawing off the pages of >board-fill.ps< !\n",
               pageplot(200, 100, false, kTwoRowsFull)},
        // A ruler that fits along the drawing's x but not its y: past the top of an upright
        // page, and past the side of a turned one, across whose paper the drawing's y runs.
        BadAid{"ruler_past_the_top_of_the_page", {"--ruler", kFill, kNofill, kOut},
               kChecks + "Option >--ruler< does not fit on the pages of >board-fill.ps< !\n",
               pageplot(400, 350, false, kBoard)},
        BadAid{"ruler_past_a_turned_page", {"--ruler", kFill, kNofill, kOut},
               kChecks + "Option >--ruler< does not fit on the pages of >board-fill.ps< !\n",
               pageplot(350, 400, true, kBoard)},
        // Its zero ticks past the bottom of the page, where the board reaches 10 mm below it.
        BadAid{"ruler_past_the_bottom_of_the_page", {"--ruler", kFill, kNofill, kOut},
               kChecks + "Option >--ruler< does not fit on the pages of >board-fill.ps< !\n",
               pageplot(400, 350, false, "0 -100000 529167 -100000 0 l\n0 -100000 0 352778 0 l\n")},
        // Under the mirror the ruler lies on the board's other side: past the left of the
        // page where the board starts at the printable area's edge, upright or turned
        // (where the ruler fits unmirrored).
        BadAid{"ruler_under_the_mirror_past_the_left_of_the_page", {"--mirror", "--ruler", kFill, kNofill, kOut},
               kChecks + "Option >--ruler< does not fit on the pages of >board-fill.ps< !\n"},
        BadAid{"ruler_under_the_mirror_past_the_left_of_a_turned_page",
               {"--mirror", "--ruler", kFill, kNofill, kOut},
               kChecks + "Option >--ruler< does not fit on the pages of >board-fill.ps< !\n",
               pageplot(400, 340, true, kBoard)}),
    [](const auto& info) { return std::string(info.param.name); });

// What does fit is taken: the ruler on a turned page whose paper holds it only as turned,
// the ruler under the mirror left of a board 160 points in from the page's edge (which
// unmirrored would reach 465 points across), and the scale on a plot of two rows of pages,
// whose board reaches into the second row.
TEST(Aids, WhatFitsOnThePagesIsTaken) {
    const struct {
        const char* name;
        std::vector<std::string> aids;
        std::string plot;
    } cases[] = {
        {"the ruler on a turned page", {"--ruler"}, pageplot(400, 340, true, kBoard)},
        {"the ruler under the mirror", {"--mirror", "--ruler"},
         pageplot(400, 400, false, "564444 0 1093611 0 0 l\n564444 0 564444 352778 0 l\n")},
        {"the scale on two rows of pages", {"--scale=1.05"}, pageplot(200, 100, false, kTwoRows)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writefile(dir / kFill, c.plot);
        writefile(dir / kNofill, c.plot);
        std::vector<std::string> args = c.aids;
        args.insert(args.end(), {kFill, kNofill, kOut});
        const auto run = runvarnok(dir.path(), args);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.screen;
        EXPECT_TRUE(fs::exists(dir / kOut)) << c.name;
    }
}

// Where the board lies at the printable area's edge, the screen says below the aids' line
// which sides of the negative's frame are narrower, and what prints of each; the run goes
// on. A board at the page's corner: none at its left and bottom, or on a turned page, whose
// drawing's x runs down the paper, at its left and top. A board 0.4 mm in from the corner
// scaled to 0.87 points short of the page's right edge: 0.3 mm there, cut, not rounded.
// A board with room all around: no line.
TEST(Aids, TheNegativesFrameNarrowedByThePageIsSaid) {
    const std::string kIn = "4000 4000 533167 4000 0 l\n4000 4000 4000 356778 0 l\n";
    const std::string kAway = "10000 10000 539167 10000 0 l\n10000 10000 10000 362778 0 l\n";
    const struct {
        const char* name;
        std::vector<std::string> aids;
        std::string plot, said;
    } cases[] = {
        {"at the corner", {}, pageplot(400, 400, false, kBoard, kHole),
         "Negative's frame narrower: left 0, bottom 0 mm\n"},
        {"turned", {}, pageplot(400, 400, true, kBoard, kHole),
         "Negative's frame narrower: left 0, top 0 mm\n"},
        {"scaled", {"--scale=1.1"}, pageplot(167, 400, false, kIn, kHole),
         "Negative's frame narrower: left 0.4, right 0.3, bottom 0.4 mm\n"},
        {"room all around", {}, pageplot(400, 400, false, kAway, kHole), ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writefile(dir / kFill, c.plot);
        writefile(dir / kNofill, c.plot);
        std::vector<std::string> args = {"--negative", kFill, kNofill, kOut};
        args.insert(args.begin(), c.aids.begin(), c.aids.end());
        const auto run = runvarnok(dir.path(), args);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.screen;
        if (run.status != 0) continue;
        const std::string aids = c.aids.empty() ? "negative" : "negative, scale 1.1 x 1.1";
        EXPECT_NE(run.screen.find("\nPrint aids: " + aids + "\n" + c.said + "Filtering ...\n"), std::string::npos)
            << c.name << "\n" << run.screen;
        EXPECT_TRUE(readfile(dir / kOut).ends_with("showpage grestore\r\n")) << c.name;
    }
}

// How many times a line stands in a text.
std::size_t count(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

std::string total(const std::string& screen) {
    const std::string at = "Total lines transformed: ";
    return screen.substr(screen.rfind(at) + at.size());
}

struct Example {
    const char* name;
    std::string one, two, sorted;
    std::size_t pages;
};

// Every example pair with all four aids: the aids' line on the screen, the drawing's
// setup on every page, every line counted, and the plot as without them but for the
// added lines (and, for an EPS, the grown %%BoundingBox).
TEST(Aids, OnEveryPageOfEveryLayoutAndCounted) {
    const std::vector<std::string> aids = {"--drill-aid=12mil", "--mirror", "--negative", "--scale=1.02,0.98"};
    for (const Example& e : {Example{"one page", kFill, kNofill, "example-sorted.ps", 1},
                             Example{"three pages", "board-fill-3pages.ps", "board-nofill-3pages.ps",
                                     "example-sorted-3pages.ps", 3},
                             Example{"EPS", "board-fill.eps", "board-nofill.eps", "example-sorted.eps", 1}}) {
        TempDir dir;
        fs::copy_file(examplefile(e.one), dir / e.one);
        fs::copy_file(examplefile(e.two), dir / e.two);
        std::vector<std::string> args = {e.one, e.two, kOut};
        args.insert(args.begin(), aids.begin(), aids.end());
        const auto run = runvarnok(dir.path(), args);
        ASSERT_EQ(run.status, 0) << e.name << run.screen;
        EXPECT_NE(run.screen.find("Definition transformed\n"
                                  "Print aids: drill aid 12mil, mirror, negative, scale 1.02 x 0.98\n"
                                  "Filtering ...\n"),
                  std::string::npos)
            << e.name << run.screen;
        const std::string out = readfile(dir / kOut);
        EXPECT_EQ(total(run.screen), std::to_string(count(out, "\r\n")) + "\n") << e.name;
        EXPECT_EQ(count(out, "VARNOK-x0 VARNOK-x1 add 0 translate -1 1 scale\r\n"), e.pages) << e.name;
        EXPECT_EQ(count(out, "/VARNOK-h /h load def\r\n"), 1u) << e.name;
        // Without the added lines, the plot without aids.
        std::string plain, before;
        for (std::size_t at = 0; at < out.size();) {
            const std::size_t end = out.find("\r\n", at) + 2;
            const std::string line = out.substr(at, end - at);
            const bool wrapper = line == "   } def\r\n" && before.starts_with("   VARNOK-a");
            const bool added = line.find("VARNOK-") != std::string::npos || line == "% VARNOK print aids\r\n";
            if (!added && !wrapper) plain += line;
            before = line;
            at = end;
        }
        std::string expected = readfile(expectedfile(e.sorted));
        if (e.one.ends_with(".eps")) {
            // Grown with the drawing from the board's corner, and around the negative's black.
            EXPECT_NE(out.find("%%BoundingBox: -4 -4 151 110\r\n"), std::string::npos) << e.name;
            expected.replace(expected.find("%%BoundingBox: -1 -1 145 109"), 28, "%%BoundingBox: -4 -4 151 110");
        }
        EXPECT_EQ(plain, expected) << e.name;
    }
}

// An EPS drawing ends at its "showpage grestore" for the aids as for the sort: a pad far
// off after it neither grows the negative's box nor reaches the output, which is that of
// the plots without it.
TEST(Aids, AnEpsDrawingEndsAtItsEndLine) {
    TempDir plain, ended;
    for (const char* name : {"board-fill.eps", "board-nofill.eps"}) {
        fs::copy_file(examplefile(name), plain / name);
        writefile(ended / name, readfile(examplefile(name)) + dos("showpage grestore\n9000000 9000000 20000 p\n"));
    }
    std::vector<std::string> outputs;
    for (const TempDir* dir : {&plain, &ended}) {
        const auto run = runvarnok(dir->path(), {"--negative", "board-fill.eps", "board-nofill.eps", "out.eps"});
        EXPECT_EQ(run.status, 0) << run.screen;
        outputs.push_back(run.status == 0 ? readfile(*dir / "out.eps") : std::string());
    }
    EXPECT_NE(outputs[0].find("%%BoundingBox: -4 -4 148 112\r\n"), std::string::npos) << outputs[0].substr(0, 200);
    EXPECT_TRUE(test::samebytes(outputs[1], outputs[0]));
}

// The ends of each range are taken, and named as given.
TEST(Aids, TheEndsOfTheRangesRun) {
    for (const auto& [aid, named] : {std::pair<std::string, std::string>{"--drill-aid=2mm", "drill aid 2mm"},
                                     {"--drill-aid=0.05", "drill aid 0.05mm"},
                                     {"--scale=0.9,1.1", "scale 0.9 x 1.1"},
                                     {"--spread=-0.25mm", "spread -0.25mm"},
                                     {"--spread=+0.1", "spread +0.1mm"}}) {
        ExampleDir dir;
        const auto run = runvarnok(dir.path(), {aid, kFill, kNofill, kOut});
        EXPECT_EQ(run.status, 0) << aid << run.screen;
        EXPECT_NE(run.screen.find("\nPrint aids: " + named + "\nFiltering ...\n"), std::string::npos) << run.screen;
        EXPECT_TRUE(readfile(dir / kOut).ends_with("showpage grestore\r\n")) << aid;
    }
}

// The drawing area is what both plots' bodies draw on every page, whatever the prolog
// says of its extents: here a line on the second page of one, a hole on the first page of
// the other. A scale that fits, X across a turned page about the board's lower left
// corner on the paper (the drawing's x runs down it), and the mirror up it.
TEST(Aids, TheAreaIsWhatBothBodiesDraw) {
    TempDir dir;
    const std::string prolog = "%%BoundingBox: 0 0 612 792\n/EU { 254 div 0.072 mul } def\n" + kHole +
                               "/MinDrawX 0 def /MinDrawY 0 def /MaxDrawX 9 def /MaxDrawY 9 def\n"
                               "/LeftMargin 0 def /BotMargin 0 def /PageWidth 100 def /PageHeight 200 def\n"
                               "/RotateDrawing 1 0 ne def\n";
    const std::string second = "showpage grestore\ngsave 0 1 SelectPage\n";
    writefile(dir / "one.ps", psplot(prolog, second + "0 2000 0 10000 800 l\n"));
    writefile(dir / "two.ps", psplot(prolog, "1000 1000 400 h\n" + second));
    const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", kOut, "--mirror", "--scale=1.1,1"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string out = readfile(dir / kOut);
    // x from -400 to 1200 plot units, y from 800 to 10400, in points: the corner's x and y
    // apart, so that neither stands for the other.
    EXPECT_NE(out.find("/VARNOK-x0 -0.113386 def /VARNOK-y0 0.226772 def\r\n"
                       "/VARNOK-x1 0.340157 def /VARNOK-y1 2.948031 def\r\n"
                       "VARNOK-x1 VARNOK-y0 translate 1 1.1 scale\r\n"
                       "VARNOK-x1 neg VARNOK-y0 neg translate\r\n"
                       "0 VARNOK-y0 VARNOK-y1 add translate 1 -1 scale\r\n"),
              std::string::npos)
        << out;
}

// The hole operator as the prolog defines it: its diameter where its arguments have it,
// the units its drawing uses; the last of several definitions.
TEST(Aids, TheHoleOperatorAsThePrologDefinesIt) {
    TempDir dir;
    writefile(dir / "one.ps", psplot("/h { pop } def\n"
                                     "/h {  % diameter x y\n   /y exch def /x exch def /d exch def\n"
                                     "   (a string with } and % in it) pop\n"
                                     "   d 0 gt { newpath x MM y MM d 2 div MM 0 360 arc fill } if\n"
                                     "   } def\n"));
    const auto run = runvarnok(dir.path(), {"--drill-aid=0.5", "one.ps", "one.ps", kOut});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("\nPrint aids: drill aid 0.5mm\n"), std::string::npos) << run.screen;
    const std::string out = readfile(dir / kOut);
    EXPECT_NE(out.find("/VARNOK-d 1.417323 1 MM div def\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   VARNOK-a 0 get VARNOK-d gt { VARNOK-a 0 VARNOK-d put } if\r\n"), std::string::npos)
        << out;
}

}  // namespace
}  // namespace varnok
