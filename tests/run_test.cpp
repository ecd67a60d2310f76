// Whole runs of VARNOK in plain mode: the sorted file, the screen and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "console/conio.h"
#include "sorting/passes.h"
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

const std::string kSorted = "board-sorted.ps";

std::string banner() { return readfile(expectedfile("banner.txt")); }

const std::string kSpaceAndSignatures =
    "Enough diskspace\n"
    "EAGLE - Postcript - File >board-fill.ps< found\n"
    "EAGLE - Postcript - File >board-nofill.ps< found\n";

TEST(ExampleRun, WritesTheExpectedFileAndScreen) {
    ExampleDir dir;
    writefile(dir / kSorted, "an older file, emptied first");
    const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, readfile(expectedfile("example-screen.txt")));
    EXPECT_EQ(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps")));
    EXPECT_EQ(readfile(dir / kFill), readfile(examplefile(kFill)));
    EXPECT_EQ(readfile(dir / kNofill), readfile(examplefile(kNofill)));
}

TEST(ExampleRun, ReadOnlyInputsAndFurtherArgumentsAreFine) {
    ExampleDir dir;
    fs::permissions(dir / kFill, fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(dir / kNofill, fs::perms::owner_read | fs::perms::group_read);
    const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted, "ignored"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, readfile(expectedfile("example-screen.txt")));
    EXPECT_EQ(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps")));
}

TEST(ExampleRun, EachInputUsesItsOwnBodyOffset) {
    // The second plot's prolog longer, then shorter, than the first's: same output.
    const std::string nofill = readfile(examplefile(kNofill));
    const std::size_t bodystart = nofill.find("gsave 0 0 SelectPage\r\n");
    for (const std::string& changed :
         {nofill.substr(0, bodystart) + "% one more prolog line\r\n" + nofill.substr(bodystart),
          "%!PS-Adobe-3.0\r\n" + nofill.substr(bodystart)}) {
        ExampleDir dir;
        writefile(dir / kNofill, changed);
        const auto run = runvarnok(dir.path(), {kFill, kNofill, kSorted});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readfile(dir / kSorted), readfile(expectedfile("example-sorted.ps")));
    }
}

// Runs that stop: their screen, their status, and that no file was touched.
struct StopCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    std::vector<std::string> args;
    int status;
    std::string screen;  // after the banner
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }  // not its bytes

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, ShowWhyAndTouchNothing) {
    const StopCase& c = GetParam();
    ExampleDir dir;
    const std::string before = "existing output";
    writefile(dir / kSorted, before);
    if (c.setup) c.setup(dir);
    if (IsSkipped()) return;
    const auto run = runvarnok(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.screen, banner() + c.screen);
    EXPECT_EQ(readfile(dir / kSorted), before);
    EXPECT_EQ(readfile(dir / kFill), readfile(examplefile(kFill)));
    EXPECT_EQ(readfile(dir / kNofill), readfile(examplefile(kNofill)));
}

const std::string kHelp = readfile(expectedfile("help-screen.txt")).substr(banner().size());

INSTANTIATE_TEST_SUITE_P(
    Cases, Stops,
    ::testing::Values(
        StopCase{"help", {}, {"/?", kFill, kNofill, kSorted}, 0, kHelp},
        StopCase{"no_arguments", {}, {}, 2, kHelp},
        StopCase{"two_names", {}, {kFill, kNofill}, 2, kHelp},
        StopCase{"help_sign_in_second_place_is_a_name",
                 {},
                 {kFill, "/?", kSorted},
                 1,
                 "Enough diskspace\nEAGLE - Postcript - File >board-fill.ps< found\n"
                 "File >/?< not found !\nOperation terminated !\n"},
        StopCase{"first_input_missing",
                 {},
                 {"none.ps", kNofill, kSorted},
                 1,
                 "Enough diskspace\nFile >none.ps< not found !\nOperation terminated !\n"},
        StopCase{"first_input_without_signature",
                 [](const TempDir& d) { writefile(d / "text.ps", "hello\r\n"); },
                 {"text.ps", kNofill, kSorted},
                 1,
                 "Enough diskspace\nFile >text.ps< found\nNo EAGLE - Postcript - File !\n"
                 "Operation terminated !\n"},
        StopCase{"second_input_empty",
                 [](const TempDir& d) { writefile(d / "empty.ps", ""); },
                 {kFill, "empty.ps", kSorted},
                 1,
                 "Enough diskspace\nEAGLE - Postcript - File >board-fill.ps< found\n"
                 "File >empty.ps< found\nNo EAGLE - Postcript - File !\nOperation terminated !\n"},
        StopCase{"input_starting_with_ctrl_z",
                 [](const TempDir& d) { writefile(d / "z.ps", "\x1a%!PS-Adobe-3.0\r\n"); },
                 {"z.ps", kNofill, kSorted},
                 1,
                 "Enough diskspace\nFile >z.ps< found\nNo EAGLE - Postcript - File !\n"
                 "Operation terminated !\n"},
        StopCase{"input_without_prolog_end_or_drawing_line",
                 [](const TempDir& d) {
                     writefile(d / "eps.ps", dos("%!PS-Adobe-3.0 EPSF-3.0\n1 2 3 4 5 x\n1  2 l\n"));
                 },
                 {kFill, "eps.ps", kSorted},
                 1,
                 kSpaceAndSignatures.substr(0, kSpaceAndSignatures.rfind("EAGLE")) +
                     "EAGLE - Postcript - File >eps.ps< found\n"
                     "No drawing found in >eps.ps< !\nOperation terminated !\n"},
        StopCase{"inputs_of_two_kinds",
                 [](const TempDir& d) {
                     writefile(d / "eps.ps", dos("%!PS-Adobe-3.0 EPSF-3.0\n1 2 3 4 5 l\n"));
                 },
                 {kFill, "eps.ps", kSorted},
                 1,
                 kSpaceAndSignatures.substr(0, kSpaceAndSignatures.rfind("EAGLE")) +
                     "EAGLE - Postcript - File >eps.ps< found\n"
                     "Files >board-fill.ps< and >eps.ps< differ in kind (PS, EPS) !\n"
                     "Operation terminated !\n"},
        StopCase{"output_is_first_input",
                 {},
                 {kFill, kNofill, kFill},
                 1,
                 kSpaceAndSignatures +
                     "Outputfile >board-fill.ps< is an inputfile !\nOperation terminated !\n"},
        StopCase{"output_is_second_input_by_another_path",
                 {},
                 {kFill, kNofill, "./" + kNofill},
                 1,
                 kSpaceAndSignatures +
                     "Outputfile >./board-nofill.ps< is an inputfile !\nOperation terminated !\n"},
        StopCase{"output_is_an_input_by_symbolic_link",
                 [](const TempDir& d) {
                     if (!test::makesymlink(kFill, d / "link.ps")) {
                         GTEST_SKIP() << "this system makes no symbolic links";
                     }
                 },
                 {kFill, kNofill, "link.ps"},
                 1,
                 kSpaceAndSignatures +
                     "Outputfile >link.ps< is an inputfile !\nOperation terminated !\n"},
        StopCase{"output_is_an_input_by_hard_link",
                 [](const TempDir& d) { fs::create_hard_link(d / kNofill, d / "hard.ps"); },
                 {kFill, kNofill, "hard.ps"},
                 1,
                 kSpaceAndSignatures +
                     "Outputfile >hard.ps< is an inputfile !\nOperation terminated !\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Failures, FullDiskIsNoSuccess) {
    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
    ExampleDir dir;
    const auto run = runvarnok(dir.path(), {kFill, kNofill, "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen, banner() + kSpaceAndSignatures +
                              "Cannot write >/dev/full< !\nOperation terminated !\n");
}

TEST(Failures, OutputThatCannotBeCreated) {
    ExampleDir dir;
    const auto run = runvarnok(dir.path(), {kFill, kNofill, "nodir/out.ps"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen, banner() + kSpaceAndSignatures +
                              "Cannot write >nodir/out.ps< !\nOperation terminated !\n");
}

// The sorting rules on small plots: what lands in which section, and the total.
struct SortCase {
    const char* name;
    std::string prolog1, body1, body2;
    std::string sorted;  // the output after the first prolog, before the closing line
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
    EXPECT_EQ(readfile(dir / "out.ps"), dos(c.prolog1 + c.sorted + "showpage grestore\n"));
    const std::string total = "Total lines transformed: " + std::to_string(c.total) + "\n";
    EXPECT_TRUE(run.screen.ends_with(total)) << run.screen;
}

const std::string kProlog = "%!PS-Adobe-3.0\ngsave 0 0 SelectPage\n";
const std::string kEnd = "showpage grestore\n";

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
