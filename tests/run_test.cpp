// Whole runs of VARNOK in plain mode: the sorted file, the screen and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

// Runs VARNOK on pairs of plots and compares its output file byte for byte, along with the exit
// status and the screen. The ExampleRun tests start from copies of the project's example pair,
// while Sorting builds two small plots from each SortCase. Both follow the same order: the inputs
// go into a fresh scratch directory, runvarnok gets that directory and bare file names, and the
// results are read back before the directory object goes out of scope and removes them.
const std::string kSorted = "board-sorted.ps";

TEST(ExampleRun, WritesTheExpectedFileAndScreen) {
    ExampleDir dir;
    // With an output already there, a run that appended or left old bytes behind would fail the
    // comparison below.
    writefile(dir / kSorted, "%!PS an older file, emptied first");
    const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, readfile(expectedfile("example-screen.txt")));
    EXPECT_TRUE(test::samebytes(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps"))));
    // The run must leave its inputs as they were, so both copies are compared with the originals.
    EXPECT_TRUE(test::samebytes(readfile(dir / kFill), readfile(examplefile(kFill))));
    EXPECT_TRUE(test::samebytes(readfile(dir / kNofill), readfile(examplefile(kNofill))));
}

TEST(ExampleRun, ReadOnlyInputsAreFine) {
    ExampleDir dir;
    fs::permissions(dir / kFill, fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(dir / kNofill, fs::perms::owner_read | fs::perms::group_read);
    const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, readfile(expectedfile("example-screen.txt")));
    EXPECT_TRUE(test::samebytes(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps"))));
}

TEST(ExampleRun, EachInputUsesItsOwnBodyOffset) {
    // The second plot's prolog longer, then shorter, than the first's: same output.
    const std::string nofill = readfile(examplefile(kNofill));
    // The marker includes CR LF because readfile returns the raw bytes. If it were not found,
    // substr(npos) would throw, so the test cannot go on with plots that lack it.
    const std::size_t bodystart = nofill.find("gsave 0 0 SelectPage\r\n");
    for (const std::string& changed :
         {nofill.substr(0, bodystart) + "% one more prolog line\r\n" + nofill.substr(bodystart),
          "%!PS-Adobe-3.0\r\n" + nofill.substr(bodystart)}) {
        ExampleDir dir;
        writefile(dir / kNofill, changed);
        const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(test::samebytes(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps"))));
    }
}

// The sorting rules on small plots: what lands in which section, and the total.
struct SortCase {
    // Also the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string prolog1, body1, body2;
    std::string sorted;  // the output after the first prolog, before the closing line
    // Counts the first plot's prolog, the sorted lines and the closing line, but not the second
    // plot's prolog: sections_in_pass_order gives 2 + 8 + 1 = 11.
    int total;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }  // not its bytes

class Sorting : public ::testing::TestWithParam<SortCase> {};

TEST_P(Sorting, SectionsAndTotal) {
    const SortCase& c = GetParam();
    TempDir dir;
    const std::string prolog2 = "%!PS-Adobe-3.0\ngsave 0 0 SelectPage\n";
    writefile(dir / "one.ps", dos(c.prolog1 + c.body1));
    writefile(dir / "two.ps", dos(prolog2 + c.body2));
    const auto run = runvarnok(dir.path(), {"one.ps", "two.ps", "out.ps"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(test::samebytes(readfile(dir / "out.ps"), dos(c.prolog1 + c.sorted + "showpage grestore\n")));
    const std::string total = "Total lines transformed: " + std::to_string(c.total) + "\n";
    EXPECT_TRUE(run.screen.ends_with(total)) << run.screen;
}

const std::string kProlog = "%!PS-Adobe-3.0\ngsave 0 0 SelectPage\n";
const std::string kEnd = "showpage grestore\n";

// The long-line cases expect pieces of at most 79 characters in the prolog and 159 in the body,
// each tested and counted by itself. 79 x's leave their CR LF as a second piece and 100 y's split
// into 79 and 21, hence 1 + 2 + 2 + 1 + 1 = 7. In body_line_of_159_runs_on the first piece ends at
// its l; the CR LF left over holds no letter and is dropped, so "2 l" joins on directly. A
// terminator with a trailing blank is an ordinary line: "showpage grestore " is sorted by its a,
// after the l section.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sorting,
    ::testing::Values(
        SortCase{"sections_in_pass_order", kProlog, "1 c\n2 b\n3 a\n4 l\n" + kEnd,
                 "9 h\n8 p\n7 o\n6 s\n" + kEnd, "4 l\n3 a\n2 b\n1 c\n6 s\n7 o\n8 p\n9 h\n", 2 + 8 + 1},
        SortCase{"line_with_two_letters_twice", kProlog, "1 l a\n" + kEnd, kEnd, "1 l a\n1 l a\n",
                 2 + 2 + 1},
        SortCase{"comments_and_upper_case_dropped", kProlog, "% 1 l\n2 L\n3 x\n" + kEnd,
                 "%s\n" + kEnd, "", 3},
        SortCase{"pass_reads_first_plot_for_labc_only", kProlog, "1 s\n2 l\n" + kEnd,
                 "3 l\n4 h\n" + kEnd, "2 l\n4 h\n", 5},
        SortCase{"terminators_with_blanks_do_not_count",
                 "%!PS-Adobe-3.0\ngsave 0 0 SelectPage \ngsave 0 0 SelectPage\n",
                 "showpage grestore \n1 l\n" + kEnd, kEnd, "1 l\nshowpage grestore \n", 3 + 2 + 1},
        SortCase{"rest_is_not_copied", kProlog, "1 l\n" + kEnd + "2 l\n", kEnd + "3 h\n", "1 l\n",
                 4},
        SortCase{"no_body_end_reads_to_the_end", kProlog, "1 l\n2 c", "3 h\n", "1 l\n2 c3 h\n", 6},
        SortCase{"prolog_line_longer_than_79_counts_per_piece",
                 "%!PS-Adobe-3.0\n" + std::string(79, 'x') + "\n" + std::string(100, 'y') +
                     "\ngsave 0 0 SelectPage\n",
                 kEnd, kEnd, "", 1 + 2 + 2 + 1 + 1},
        SortCase{"body_line_of_159_runs_on", kProlog, std::string(158, '1') + "l\n2 l\n" + kEnd,
                 "3 h\n" + kEnd, std::string(158, '1') + "l2 l\n3 h\n", 2 + 3 + 1},
        SortCase{"long_body_line_is_tested_per_piece", kProlog,
                 std::string(159, '1') + "%" + std::string(158, '2') + "l\n" +
                     std::string(159, '1') + std::string(158, '2') + "l\n" + kEnd,
                 kEnd, "l\n" + std::string(158, '2') + "l", 2 + 2 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnok
