// Whole runs on EPS plots and on plots of several pages: the example pairs of both
// layouts, the small cases that draw the lines of the rules, and the pairs that differ in
// kind or in pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "model.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::dos;
using test::examplefile;
using test::expectedfile;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

// In both example pairs the "fill" plot is the first input and the "nofill" plot, the one with the
// drills, the second. The output takes its prolog and lines from the first and its holes from the
// second, so the two names of a pair can't change places.
const std::string kFillEps = "board-fill.eps";
const std::string kNofillEps = "board-nofill.eps";
const std::string kFill3 = "board-fill-3pages.ps";
const std::string kNofill3 = "board-nofill-3pages.ps";

// The copy keeps the example's name. fs::copy_file without options throws when the target exists,
// so a name can be copied into a directory only once.
void copyexample(const TempDir& dir, const std::string& name) {
    fs::copy_file(examplefile(name), dir / name);
}

// A file's bytes, or a note that there is none.
std::string contents(const std::string& path) { return fs::exists(path) ? readfile(path) : "(no file)"; }

// Bare names in a set, so that two calls compare equal whatever order the directory is walked in.
// Contents are not part of it: a changed file needs its own check.
std::set<std::string> filesin(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(test::utf8(entry.path().filename()));
    return names;
}

struct ExampleCase {
    const char* name;
    // `one` and `two` name example files and keep those names in the temporary directory; `out` is
    // only a name in that directory.
    std::string one, two, out;
    std::string sorted, screen;  // expected files
};
// gtest finds this through the argument's type and prints the case's name when a test fails, so it
// has to stay in the namespace of the struct.
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

// Instantiated tests run as "Cases/Examples", so the plain TEST(Examples, ...) below is a suite of
// its own and does not use this fixture.
class Examples : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, WriteTheExpectedFileAndScreen) {
    const ExampleCase& c = GetParam();
    TempDir dir;
    copyexample(dir, c.one);
    copyexample(dir, c.two);
    // The output exists before the run, so the comparison below holds only if the run replaces it
    // whole.
    writefile(dir / c.out, "%!PS an older file, replaced");
    const auto run = runvarnok(dir.path(), {c.one, c.two, c.out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, readfile(expectedfile(c.screen)));
    EXPECT_TRUE(test::samebytes(contents(dir / c.out), readfile(expectedfile(c.sorted))));
    // Both inputs must come out of the run with the bytes they went in with.
    EXPECT_TRUE(test::samebytes(readfile(dir / c.one), readfile(examplefile(c.one))));
    EXPECT_TRUE(test::samebytes(readfile(dir / c.two), readfile(examplefile(c.two))));
}

// The model writes the same files, and its counts are the screen's.
TEST_P(Examples, AreWhatThePlainModelWrites) {
    const ExampleCase& c = GetParam();
    // The model works on bytes in memory and needs no directory. Its agreement with the expected
    // files here is what lets later tests take its result as the expected one.
    const model::Sorted s = model::sort(readfile(examplefile(c.one)), readfile(examplefile(c.two)));
    EXPECT_TRUE(test::samebytes(s.output, readfile(expectedfile(c.sorted))));
    const std::string screen = readfile(expectedfile(c.screen));
    EXPECT_TRUE(screen.ends_with("Total lines transformed: " + std::to_string(s.total) + "\n"));
    // The line end after the number matters: without it a count of 12 would also be found in 123.
    EXPECT_NE(screen.find("'Lines'    transformed: " + std::to_string(s.counts[0]) + "\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Examples,
    ::testing::Values(ExampleCase{"eps", kFillEps, kNofillEps, "board-sorted.eps",
                                  "example-sorted.eps", "example-screen-eps.txt"},
                      ExampleCase{"three_pages", kFill3, kNofill3, "board-sorted-3pages.ps",
                                  "example-sorted-3pages.ps", "example-screen-3pages.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second plot's prolog longer or shorter than the first's, and its pages of other
// lengths: every body of inputfile2 is found in inputfile2 itself.
TEST(Examples, EachInputUsesItsOwnOffsets) {
    // `at` is the text of a line in the second plot. `insert` goes in right before it, and the
    // line itself stays.
    struct Change {
        std::string one, two, sorted, at, insert;
        std::size_t cut = 0;  // drop this much before `at`
    };
    const std::string eps = readfile(examplefile(kNofillEps));
    // The prologs are needed only for their sizes, which give the cuts. "%!PS-Adobe-3.0 EPSF-3.0"
    // is 23 characters and CR LF makes 25, so a cut of size - 25 leaves just that line; the PS
    // signature is 14 + 2 = 16.
    const std::string epsprolog = eps.substr(0, eps.find("76200 101600 25400 s\r\n"));
    const std::string ps = readfile(examplefile(kNofill3));
    const std::string psprolog = ps.substr(0, ps.find("gsave 0 0 SelectPage\r\n"));
    // Comment lines are no drawing lines and are dropped from a body. They move what follows them
    // in the second plot, while the expected output stays the same.
    const std::string bars = "% pads of the SMD parts, none here\r\n% nor in the next page\r\n";
    for (const Change& c : {
             Change{kFillEps, kNofillEps, "example-sorted.eps", "76200 101600 25400 s", "% longer\r\n"},
             Change{kFillEps, kNofillEps, "example-sorted.eps", "76200 101600 25400 s", "",
                    epsprolog.size() - 25},  // only the signature line left
             Change{kFill3, kNofill3, "example-sorted-3pages.ps", "gsave 0 0 SelectPage", "% more\r\n"},
             Change{kFill3, kNofill3, "example-sorted-3pages.ps", "gsave 0 0 SelectPage", "",
                    psprolog.size() - 16},
             Change{kFill3, kNofill3, "example-sorted-3pages.ps", "1524000 609600 53340 h", bars},
             Change{kFill3, kNofill3, "example-sorted-3pages.ps", "% SMD pads", bars}}) {
        TempDir dir;
        copyexample(dir, c.one);
        std::string two = readfile(examplefile(c.two));
        // With the line end in the search, a line that merely begins with this text is not taken.
        // The ASSERT comes before the arithmetic because npos would make a meaningless offset.
        const std::size_t at = two.find(c.at + "\r\n");
        ASSERT_NE(at, std::string::npos);
        // The cut is never more than `at`, which matters as both are unsigned. For a prolog of
        // 1000 bytes, `at` is 1000 and the cut 975, so the first 25 bytes stay and the found line
        // follows them.
        two = two.substr(0, at - c.cut) + c.insert + two.substr(at);
        writefile(dir / c.two, two);
        const auto run = runvarnok(dir.path(), {c.one, c.two, "out"});
        EXPECT_EQ(run.status, 0) << c.at << c.insert << "\n" << run.screen;
        EXPECT_TRUE(test::samebytes(contents(dir / "out"), readfile(expectedfile(c.sorted)))) << c.at << c.insert;
    }
}

// Small pairs on the lines of the rules, each output written out by hand (and held to the
// model as well).
struct LayoutCase {
    const char* name;
    std::string one, two;
    std::string sorted;  // the whole output
    // Counts pieces, not lines of the output: a long line is cut after 79 characters and each
    // piece counts. In the case with 79 x's the signature, the x's and three drawing lines make 5,
    // although the output has only 4 lines, as the x's have no line end.
    int total;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, OutputAndTotal) {
    const LayoutCase& c = GetParam();
    // The model is checked first, so a slip in an output written by hand shows up as "the model"
    // and is not mistaken for a difference in the program.
    const model::Sorted s = model::sort(dos(c.one), dos(c.two));
    EXPECT_TRUE(test::samebytes(s.output, dos(c.sorted))) << "the model";
    EXPECT_EQ(s.total, c.total) << "the model";
    TempDir dir;
    writefile(dir / "one", dos(c.one));
    writefile(dir / "two", dos(c.two));
    const auto run = runvarnok(dir.path(), {"one", "two", "out"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(test::samebytes(contents(dir / "out"), dos(c.sorted)));
    // The words before the number are part of the check; the number alone would let a total of 14
    // pass for 4.
    const std::string total = "Total lines transformed: " + std::to_string(c.total) + "\n";
    EXPECT_TRUE(run.screen.ends_with(total)) << run.screen;
}

const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n";
// The first line is 15 characters with its line end, so kPs.substr(15) is the page line alone. One
// case uses this to put a drawing line between the two.
const std::string kPs = "%!PS-Adobe-3.0\ngsave 0 0 SelectPage\n";
const std::string kEnd = "showpage grestore\n";

// The totals are sums in output order: prolog, then each page's drawing lines and end line, with 1
// for each further page line. "pages_each_sorted_on_their_own" has 2 prolog lines, "1 l" and "5
// h", an end line, a page line, "3 l" and "6 h", and an end line: 2 + 2 + 1 + 1 + 2 + 1 = 9. EPS
// outputs get no end line, but a PS page gets one even when its input has none. A last line
// without a line end is joined to the next, as in "2 c3 h".
INSTANTIATE_TEST_SUITE_P(
    Cases, Layouts,
    ::testing::Values(
        LayoutCase{"eps_has_no_closing_line", kEps + "/l { } def\n1 2 l\n3 4 5 h\n", kEps + "6 7 h\n",
                   kEps + "/l { } def\n1 2 l\n6 7 h\n", 2 + 2},
        LayoutCase{"eps_prolog_ends_before_the_first_drawing_line",
                   kEps + "1  2 l\n1 2 l \n 1 2 l\n1 2 lx\n1 2 L\n1. 2 l\n.5 2 l\n-.5 2 l\n1.2.3 l\n"
                          "- 2 l\n1 2 3\n-1.5 0 90.0 b\n% 1 l\n2 l\n",
                   kEps + "0 h\n",
                   kEps + "1  2 l\n1 2 l \n 1 2 l\n1 2 lx\n1 2 L\n1. 2 l\n.5 2 l\n-.5 2 l\n1.2.3 l\n"
                          "- 2 l\n1 2 3\n2 l\n-1.5 0 90.0 b\n0 h\n",
                   12 + 3},
        LayoutCase{"eps_body_ends_at_its_end_line_or_ctrl_z",
                   kEps + "1 l\nshowpage grestore\ngsave 0 1 SelectPage\n2 l\n" + kEnd,
                   kEps + "3 h\n\x1a" + "4 h\n", kEps + "1 l\n3 h\n", 1 + 2},
        LayoutCase{"eps_drawing_line_in_the_second_piece_of_a_long_line",
                   kEps + std::string(79, 'x') + "1 2 c\n3 l\n", kEps + "5 s\n",
                   kEps + std::string(79, 'x') + "3 l\n1 2 c\n5 s\n", 2 + 3},
        LayoutCase{"eps_where_the_ps_prolog_end_comes_after_ctrl_z",
                   kEps + "1 2 l\n\x1a" + "gsave 0 0 SelectPage\n", kEps + "3 h\n",
                   kEps + "1 2 l\n3 h\n", 1 + 2},
        LayoutCase{"ps_with_drawing_lines_in_its_prolog", "%!PS-Adobe-3.0\n1 2 l\n" + kPs.substr(15) +
                                                              "3 l\n" + kEnd,
                   kPs + kEnd, "%!PS-Adobe-3.0\n1 2 l\n" + kPs.substr(15) + "3 l\n" + kEnd, 3 + 1 + 1},
        LayoutCase{"pages_each_sorted_on_their_own",
                   kPs + "1 l\n2 h\n" + kEnd + "gsave 00 12 SelectPage\n3 l\n4 h\n" + kEnd +
                       "%%Trailer\n",
                   kPs + "% a longer page\n5 h\n" + kEnd + "gsave 00 12 SelectPage\n6 h\n7 l\n",
                   kPs + "1 l\n5 h\n" + kEnd + "gsave 00 12 SelectPage\n3 l\n6 h\n" + kEnd,
                   2 + 2 + 1 + 1 + 2 + 1},
        LayoutCase{"page_line_must_follow_the_end_line",
                   kPs + "1 l\n" + kEnd + "\ngsave 0 1 SelectPage\n2 l\n",
                   kPs + kEnd + "\ngsave 0 1 SelectPage\n", kPs + "1 l\n" + kEnd, 2 + 1 + 1},
        LayoutCase{"page_line_without_line_end_is_no_page",
                   kPs + "1 l\n" + kEnd + "gsave 0 1 SelectPage",
                   kPs + kEnd + "gsave 0 1 SelectPage", kPs + "1 l\n" + kEnd, 2 + 1 + 1},
        LayoutCase{"last_page_without_end_line",
                   kPs + "1 l\n" + kEnd + "gsave 0 1 SelectPage\n2 c",
                   kPs + kEnd + "gsave 0 1 SelectPage\n3 h\n",
                   kPs + "1 l\n" + kEnd + "gsave 0 1 SelectPage\n2 c3 h\n" + kEnd,
                   2 + 1 + 1 + 1 + 2 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A line after the end line that is nearly a page line ends the plot like any other rest.
TEST(Layouts, NearPageLinesAreRest) {
    for (const std::string near :
         {"gsave 0 1 SelectPage ", " gsave 0 1 SelectPage", "gsave -1 0 SelectPage",
          "gsave 0 1.0 SelectPage", "gsave 0 +1 SelectPage", "gsave  0 1 SelectPage",
          "gsave 0 SelectPage", "gsave 0 1 2 SelectPage", "gsave 0 x SelectPage",
          "gsave 0 1 selectpage"}) {
        // Were the near line taken for a page line, "2 l" and "4 h" would reach the output as a
        // second page. As rest they are dropped, and the output stops after the first end line.
        const std::string one = kPs + "1 l\n" + kEnd + near + "\n2 l\n" + kEnd;
        const std::string two = kPs + "3 h\n" + kEnd + near + "\n4 h\n" + kEnd;
        EXPECT_EQ(model::layout(dos(one)).pages.size(), 1u) << near;
        TempDir dir;
        writefile(dir / "one", dos(one));
        writefile(dir / "two", dos(two));
        const auto run = runvarnok(dir.path(), {"one", "two", "out"});
        EXPECT_EQ(run.status, 0) << near << "\n" << run.screen;
        EXPECT_TRUE(test::samebytes(contents(dir / "out"), dos(kPs + "1 l\n3 h\n" + kEnd))) << near;
    }
}

// A plot that looks like an EPS plot at first is still a PS plot when a later prolog piece
// is "gsave 0 0 SelectPage", however its line stands on disk: held to the model, as bytes.
TEST(Layouts, PrologEndAfterTheFirstDrawingLine) {
    // Without a later prolog end, "1 2 l" starts the body. With one it belongs to the prolog and
    // stays where it is, so the decision changes both the output and the total.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\r\n1 2 l\r\n";
    const std::string end = "gsave 0 0 SelectPage";
    // A multiple of 79, so the text after it starts a piece of its own: `huge + end` holds the
    // prolog end as a piece, while `huge + "P" + end` gives a piece that starts with P. In the
    // same way 79 x's leave `end` whole, but 78 take its "g" into their piece.
    const std::string huge(79 * 3400, 'x');  // longer than the reader's buffer
    std::string filler;  // more than a rest that is read in halves
    while (filler.size() < (9u << 20)) filler += "% " + std::string(146, 'x') + "\r\n";
    // The rest as read after the first drawing line: "4 l", the end line, its own end.
    const std::size_t tail = std::string("4 l\r\nshowpage grestore\r\n").size();
    // In the case with `filler.substr(tail)` the prolog end lies across the middle of the rest.
    // The filler is 62915 lines of 150 bytes, 9437250 in all; the shortened filler and the 24
    // bytes added below make the same number after the 22 bytes of the end line. The middle is
    // thus 11 bytes into that line, and neither half holds it whole.
    for (const std::string& rest : std::vector<std::string>{
             end + "\r\n3 l\r\n", "gsave 0 0 Sel\rectPage\r\r\n3 l\r\n", end + "\n3 l\r\n",
          std::string(79, 'x') + end + "\r\n3 l\r\n", std::string(78, 'x') + end + "\r\n3 l\r\n",
          std::string(40, 'x') + "\r" + std::string(39, 'x') + end + "\r\n3 l\r\n",
          huge + end + "\r\n3 l\r\n", huge + "P\r\n" + end + "\r\n", huge + "P" + end + "\r\n",
          "% Page 2\r\n" + end + " \r\n3 l\r\n", end, "3 l\r\n\x1a" + end + "\r\n", filler + end + "\r\n",
          filler + end + "\r\n" + filler.substr(tail), "\x1a" + filler + end + "\r\n",
          filler + "\x1a" + end + "\r\n" + filler}) {
        const std::string plot = eps + rest + "4 l\r\nshowpage grestore\r\n";
        // With the same plot as both inputs, kind and pages agree whichever way the rest is read,
        // so none of the mismatch messages can stop the run.
        const model::Sorted s = model::sort(plot, plot);
        TempDir dir;
        writefile(dir / "one", plot);
        writefile(dir / "two", plot);
        const auto run = runvarnok(dir.path(), {"one", "two", "out"});
        // Some rests are many megabytes long, too much for a failure message.
        const std::string shown = rest.substr(0, 100);
        ASSERT_EQ(run.status, 0) << shown << "\n" << run.screen;
        EXPECT_TRUE(test::samebytes(contents(dir / "out"), s.output)) << shown;
        EXPECT_TRUE(run.screen.ends_with(std::to_string(s.total) + "\n")) << shown << "\n" << run.screen;
    }
}

// Pairs that are not of one layout: the run stops with its message, status 1, and the
// output is as it was, absent or not.
struct MismatchCase {
    const char* name;
    std::string one, two;  // file names, of the examples or written by `plots`
    std::string one_text, two_text;  // when not empty, the file's contents (DOS text of it)
    // The message alone; the "Operation terminated !" line after it is added in the test.
    std::string message;
};
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class Mismatches : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(Mismatches, StopAndLeaveTheOutputAsItWas) {
    const MismatchCase& c = GetParam();
    // Each case runs once without an output file and once with an older one, as a stopped run must
    // neither create nor change it.
    for (const bool existing : {false, true}) {
        TempDir dir;
        // Both files go into one directory, so the two names of a case must differ.
        for (const auto& [name, text] : {std::pair{c.one, c.one_text}, std::pair{c.two, c.two_text}}) {
            if (text.empty()) copyexample(dir, name);
            else writefile(dir / name, dos(text));
        }
        const std::string before = "%!PS an older file, kept";
        if (existing) writefile(dir / "out", before);
        // Taken after the older output is written, so the set includes "out" just when it existed.
        // Comparing it after the run catches a file left behind as well as an output removed.
        const auto files = filesin(dir);
        const auto run = runvarnok(dir.path(), {c.one, c.two, "out"});
        EXPECT_EQ(run.status, 1);
        // The banner, the disk space and both files come first on the screen: the plots are
        // compared only after these checks have passed.
        const std::string checks = readfile(expectedfile("banner.txt")) + "Enough diskspace\n" +
                                   "EAGLE - Postcript - File >" + c.one + "< found\n" +
                                   "EAGLE - Postcript - File >" + c.two + "< found\n";
        EXPECT_TRUE(run.screen.starts_with(checks)) << run.screen;
        EXPECT_TRUE(run.screen.ends_with(c.message + "\nOperation terminated !\n")) << run.screen;
        EXPECT_EQ(run.screen.find("Succesfully"), std::string::npos) << run.screen;
        EXPECT_EQ(filesin(dir), files) << "a file was left or taken";
        if (existing) {
            EXPECT_TRUE(test::samebytes(contents(dir / "out"), before));
        }
    }
}

// This and the next two helpers spell out the program's messages, which are compared to the
// character, down to the space before the "!".
std::string kinds(const std::string& one, const std::string& two) {
    return "Files >" + one + "< and >" + two + "< differ in kind (PS, EPS) !";
}
std::string pages(const std::string& one, const std::string& two) {
    return "Files >" + one + "< and >" + two + "< differ in pages !";
}

std::string swapped(const std::string& one, const std::string& two) {
    return "Files >" + one + "< and >" + two + "< seem swapped !";
}

std::string boards(const std::string& one, const std::string& two) {
    return "Files >" + one + "< and >" + two + "< are plots of two boards !";
}

// A PS plot's first lines with the board it names in its header.
std::string titled(const std::string& title) {
    return "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%EndComments\ngsave 0 0 SelectPage\n";
}

// Three pages, 0 0, 0 1 and 0 2. Cutting at the last "gsave" takes off the third, which gives the
// "a_page_less" case two pages against three.
const std::string kPages012 = kPs + "1 l\n" + kEnd + "gsave 0 1 SelectPage\n2 l\n" + kEnd +
                              "gsave 0 2 SelectPage\n3 l\n" + kEnd;

INSTANTIATE_TEST_SUITE_P(
    Cases, Mismatches,
    ::testing::Values(
        MismatchCase{"ps_and_eps", test::kFill, kNofillEps, "", "", kinds(test::kFill, kNofillEps)},
        MismatchCase{"eps_and_pages", kFillEps, kNofill3, "", "", kinds(kFillEps, kNofill3)},
        MismatchCase{"small_eps_and_ps", "a.eps", "b.ps", kEps + "1 2 l\n", kPs + "3 h\n",
                     kinds("a.eps", "b.ps")},
        MismatchCase{"one_page_and_three", test::kFill, kNofill3, "", "", pages(test::kFill, kNofill3)},
        MismatchCase{"three_pages_and_one", kFill3, test::kNofill, "", "", pages(kFill3, test::kNofill)},
        MismatchCase{"a_page_less", "a.ps", kNofill3,
                     kPages012.substr(0, kPages012.rfind("gsave")), "", pages("a.ps", kNofill3)},
        MismatchCase{"pages_in_another_order", "a.ps", "b.ps", kPages012,
                     kPs + "1 h\n" + kEnd + "gsave 0 2 SelectPage\n" + kEnd + "gsave 0 1 SelectPage\n" +
                         kEnd,
                     pages("a.ps", "b.ps")},
        MismatchCase{"row_and_column_swapped", "a.ps", "b.ps",
                     kPs + kEnd + "gsave 0 1 SelectPage\n1 l\n" + kEnd,
                     kPs + kEnd + "gsave 1 0 SelectPage\n2 h\n" + kEnd, pages("a.ps", "b.ps")},
        // The plot with the drills given first: no hole from the second, on any page.
        MismatchCase{"swapped", test::kNofill, test::kFill, "", "", swapped(test::kNofill, test::kFill)},
        MismatchCase{"swapped_eps", kNofillEps, kFillEps, "", "", swapped(kNofillEps, kFillEps)},
        MismatchCase{"swapped_holes_on_the_last_page_only", "a.ps", "b.ps",
                     kPs + "1 2 3 4 5 l\n" + kEnd + "gsave 0 1 SelectPage\n1 2 3 h\n" + kEnd,
                     kPs + "1 2 3 4 5 l\n" + kEnd + "gsave 0 1 SelectPage\n6 7 8 p\n" + kEnd,
                     swapped("a.ps", "b.ps")},
        // A hole line with blanks around its numbers is one.
        MismatchCase{"swapped_hole_line_with_blanks", "a.ps", "b.ps", kPs + " 1\t2  3 h \t\n" + kEnd,
                     kPs + "6 7 8 p\n" + kEnd, swapped("a.ps", "b.ps")},
        // Both plots name their board, and two boards: refused before the swap is looked for.
        MismatchCase{"two_boards", "a.ps", "b.ps", titled("EAGLE Drawing a.brd") + "1 2 3 h\n" + kEnd,
                     titled("EAGLE Drawing b.brd") + "1 2 3 h\n" + kEnd, boards("a.ps", "b.ps")},
        MismatchCase{"two_boards_eps", kFillEps, "b.eps", "",
                     "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: EAGLE Drawing other.brd\n6 7 8 h\n",
                     boards(kFillEps, "b.eps")}),
    [](const auto& info) { return std::string(info.param.name); });

// One board: a plot that names none, the same name with other blanks around it, and a
// "%%Title:" after the header, which names no board.
TEST(TwoBoards, PlotsThatNameNoOtherBoardAreSorted) {
    const std::string body = "1 2 3 h\n" + kEnd;
    const std::string a = titled("a.brd") + body;
    const std::string afterheader = "%!PS-Adobe-3.0\n%%EndComments\n%%Title: b.brd\ngsave 0 0 SelectPage\n" + body;
    const std::string inbody = kPs + "%%Title: b.brd\n" + body;
    for (const auto& [one, two] : {std::pair{a, kPs + body}, std::pair{kPs + body, titled("b.brd") + body},
                                   std::pair{a, titled(" a.brd\t ") + body}, std::pair{a, afterheader},
                                   std::pair{a, inbody}}) {
        TempDir dir;
        writefile(dir / "a.ps", dos(one));
        writefile(dir / "b.ps", dos(two));
        const auto run = runvarnok(dir.path(), {"a.ps", "b.ps", "out"});
        EXPECT_EQ(run.status, 0) << one << two << run.screen;
    }
}

}  // namespace
}  // namespace varnok

namespace varnok {
namespace {

// Not swapped: a board without any hole, the plot with the drills given as both inputs,
// and an EPS whose only hole lies after its drawing's end, which the sort never reads.
TEST(Swapped, NoHoleAnywhereOrTheSamePlotTwiceIsNone) {
    for (const auto& [one, two] : {std::pair{kPs + "1 2 3 4 5 l\n" + kEnd, kPs + "6 7 8 p\n" + kEnd},
                                   std::pair{kPs + "1 2 3 h\n" + kEnd, kPs + "1 2 3 h\n" + kEnd},
                                   std::pair{kEps + "1 2 3 4 5 l\n" + kEnd + "1 2 3 h\n", kEps + "6 7 8 p\n"}}) {
        TempDir dir;
        writefile(dir / "a.ps", dos(one));
        writefile(dir / "b.ps", dos(two));
        const auto run = runvarnok(dir.path(), {"a.ps", "b.ps", "out"});
        EXPECT_EQ(run.status, 0) << run.screen;
    }
}

}  // namespace
}  // namespace varnok
