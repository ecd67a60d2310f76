// Runs with --drill-file: the names it refuses, the failures that keep the old sorted
// output and the old drill file as they were, the files it replaces, and a plot that
// drills no hole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/error.h"
#include "outputs.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using outputs::kOld;
using outputs::kOut;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::TempDir;

const std::string kOldDrill = "M48\r\n; the old drill file\r\nM30\r\n";
const std::string kDrill = "board.drl";

// The system's words for why a file could not be written: strerror's, or Windows' own.
std::string because([[maybe_unused]] const char* posix, [[maybe_unused]] unsigned long win32) {
#ifdef _WIN32
    return os::errortext(static_cast<int>(win32));
#else
    return posix;
#endif
}

struct DrillCase {
    const char* name;
    std::function<void(const TempDir&)> setup;  // more files, beside the pair, out.ps and board.drl
    std::vector<std::string> args;
    std::string said;  // rows the screen holds, in a row
    test::Launch launch;
};
void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

void needs(test::Needs what) {
    if (const char* why = test::unsupported(what)) GTEST_SKIP() << why;
}

class DrillFileKept : public ::testing::TestWithParam<DrillCase> {};

// Refused or failed: status 1, the message, and every file of the folder as it was.
TEST_P(DrillFileKept, BothOldFilesStay) {
    const DrillCase& c = GetParam();
    test::ExampleDir dir;
    test::writefile(dir / kOut, kOld);
    test::writefile(dir / kDrill, kOldDrill);
    fs::create_directory(test::pathof(dir / "sub"));
    c.setup(dir);
    if (::testing::Test::IsSkipped()) return;
    const std::set<std::string> before = outputs::names(dir);
    const auto run = test::runvarnok(dir.path(), c.args, c.launch);
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(c.said), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("Succesfully"), std::string::npos) << run.screen;
    EXPECT_EQ(readfile(dir / kOut), kOld);
    EXPECT_EQ(readfile(dir / kDrill), kOldDrill);
    EXPECT_TRUE(test::samebytes(readfile(dir / kNofill), readfile(test::examplefile(kNofill))));
    EXPECT_EQ(outputs::names(dir), before);
}

const auto nothing = [](const TempDir&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, DrillFileKept,
    ::testing::Values(
        DrillCase{"the_first_plot", nothing, {"--drill-file=" + kFill, kFill, kNofill, kOut},
                  "Drill file >board-fill.ps< is an inputfile !\nOperation terminated !\n"},
        DrillCase{"the_second_plot_by_another_name", nothing, {"--drill-file=sub/../board-nofill.ps", kFill, kNofill, kOut},
                  "Drill file >sub/../board-nofill.ps< is an inputfile !\n"},
        DrillCase{"the_second_plot_by_a_hard_link",
                  [](const TempDir& d) { fs::create_hard_link(test::pathof(d / kNofill), test::pathof(d / "hard.drl")); },
                  {"--drill-file=hard.drl", kFill, kNofill, kOut}, "Drill file >hard.drl< is an inputfile !\n"},
        DrillCase{"the_output", nothing, {"--drill-file", kOut, kFill, kNofill, kOut},
                  "Drill file >out.ps< is the outputfile !\nOperation terminated !\n"},
        DrillCase{"the_output_by_another_name", nothing, {"--drill-file=./out.ps", kFill, kNofill, kOut},
                  "Drill file >./out.ps< is the outputfile !\n"},
        DrillCase{"a_new_output_by_another_name", nothing, {"--drill-file=sub/../new.ps", kFill, kNofill, "new.ps"},
                  "Drill file >sub/../new.ps< is the outputfile !\n"},
        DrillCase{"standard_output_as_both", nothing, {"--drill-file=-", kFill, kNofill, "-"},
                  "Drill file >-< is the outputfile !\n", {.stdoutpath = "stdout.txt"}},
        DrillCase{"an_existing_file_of_another_kind",
                  [](const TempDir& d) { test::writefile(d / "parts.txt", "R1 10k\r\n"); },
                  {"--drill-file=parts.txt", kFill, kNofill, kOut},
                  "Drill file >parts.txt< is no drill file !\nOperation terminated !\n"},
        DrillCase{"a_folder_that_is_not_there", nothing, {"--drill-file=nodir/board.drl", kFill, kNofill, kOut},
                  "Cannot write >nodir/board.drl< !\n" + because("No such file or directory", 3) + "\n"},
        // The drill file is on the disk before the output is committed: its failure keeps
        // both, and so does the output's.
        DrillCase{"drill_file_cannot_be_flushed_to_the_disk", [](const TempDir&) { needs(test::Needs::faults); },
                  {"--drill-file=" + kDrill, kFill, kNofill, kOut},
                  "Cannot write >board.drl< !\nInput/output error\nOperation terminated !\n",
                  {.env = test::withfault("fdatasync")}},
        DrillCase{"output_cannot_take_the_old_ones_place", [](const TempDir&) { needs(test::Needs::faults); },
                  {"--drill-file=" + kDrill, kFill, kNofill, kOut},
                  "Cannot write >out.ps< !\nInput/output error\nOperation terminated !\n",
                  {.env = test::withfault("rename-ps", test::withoutunnamedfiles())}},
        DrillCase{"plots_swapped", nothing, {"--drill-file=" + kDrill, kNofill, kFill, kOut},
                  "seem swapped !\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a drill file may begin with (or an empty file) is replaced by the new drill file.
TEST(DrillFile, ReplacesAFileThatIsOneOrEmpty) {
    for (const std::string old : {"M48\r\n", "; drills\r\n", "%\r\nT01\r\n", ""}) {
        test::ExampleDir dir;
        test::writefile(dir / kDrill, old);
        const auto run = test::runvarnok(dir.path(), {"--drill-file=" + kDrill, kFill, kNofill, kOut});
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_TRUE(readfile(dir / kDrill).starts_with("M48\r\n;")) << old;
        EXPECT_NE(run.screen.find("\nDrill file: 6 holes, 2 diameters: 2 x 2.667mm, 4 x 3.048mm\nFiltering ...\n"),
                  std::string::npos)
            << run.screen;
        EXPECT_TRUE(test::samebytes(readfile(dir / kOut), outputs::sorted()));
    }
}

// A plot without holes: the run goes on, says so, and leaves an old drill file as it was.
TEST(DrillFile, APlotWithoutHolesWritesNone) {
    test::ExampleDir dir;
    std::string plot = readfile(dir / kNofill), body;
    for (std::size_t at = 0, end; at < plot.size(); at = end + 2) {
        end = plot.find("\r\n", at);
        const std::string line = plot.substr(at, end - at);
        if (!line.ends_with(" h")) body += line + "\r\n";
    }
    test::writefile(dir / "noholes.ps", body);
    test::writefile(dir / kDrill, kOldDrill);
    const auto run = test::runvarnok(dir.path(), {"--drill-file=" + kDrill, kFill, "noholes.ps", kOut});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("\nDrill file: no holes: no drill file written\nFiltering ...\n"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("Succesfully done"), std::string::npos);
    EXPECT_EQ(readfile(dir / kDrill), kOldDrill);
}

}  // namespace
}  // namespace varnok
