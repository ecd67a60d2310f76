// Two plots dropped on VARNOK, which has a console window of its own: the sorted plot is
// written beside the first, under the first's name with "-sorted", through the checks of
// every output; without a window of its own two names stay a usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/conio.h"
#include "run/commandline.h"
#include "run/run.h"
#include "support.h"

namespace varnok {
namespace {

using test::kFill;
using test::kNofill;
using test::readfile;
using test::writefile;

struct Given {
    const char* name;
    bool ownsconsole;
    std::vector<std::string> args;
    CommandLine::Ask ask;
    std::string output;  // for a run
    bool pdf = false;
};
void PrintTo(const Given& c, std::ostream* os) { *os << c.name; }

class Dropped : public ::testing::TestWithParam<Given> {};

TEST_P(Dropped, TheOutputNamedAfterTheFirstPlot) {
    const Given& c = GetParam();
    std::vector<const char*> argv = {"VARNOK"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    const CommandLine command = readcommandline(static_cast<int>(argv.size()), argv.data(), c.ownsconsole);
    ASSERT_EQ(command.ask, c.ask);
    if (c.ask != CommandLine::Ask::run) return;
    EXPECT_EQ(std::string(command.outputfile()), c.output);
    EXPECT_EQ(command.pdf, c.pdf);
}

using Ask = CommandLine::Ask;
INSTANTIATE_TEST_SUITE_P(
    Cases, Dropped,
    ::testing::Values(
        Given{"beside_the_first", true, {"plots/board-fill.ps", "plots/board-nofill.ps"}, Ask::run,
              "plots/board-fill-sorted.ps"},
        Given{"its_extension_kept", true, {"C:\\boards\\BOARD.EPS", "D:\\b.eps"}, Ask::run,
              "C:\\boards\\BOARD-sorted.EPS"},
        Given{"a_dot_in_a_folder_is_no_extension", true, {"C:\\v1.2\\board", "b"}, Ask::run, "C:\\v1.2\\board-sorted.ps"},
        Given{"a_leading_dot_is_no_extension", true, {"C:.ps", "b.ps"}, Ask::run, "C:.ps-sorted.ps"},
        Given{"a_pdf_asked_for", true, {"--pdf", "a.ps", "b.ps"}, Ask::run, "a-sorted.pdf", true},
        Given{"a_first_plot_named_pdf_makes_a_pdf", true, {"a.pdf", "b.ps"}, Ask::run, "a-sorted.pdf", true},
        Given{"with_an_aid", true, {"a.ps", "--mirror", "b.ps"}, Ask::run, "a-sorted.ps"},
        Given{"three_names_as_always", true, {"a.ps", "b.ps", "c.ps"}, Ask::run, "c.ps"},
        Given{"standard_input_is_not_dropped", true, {"-", "b.ps"}, Ask::names},
        Given{"one_name", true, {"a.ps"}, Ask::names},
        Given{"no_names", true, {}, Ask::usage},
        Given{"two_names_from_a_console", false, {"a.ps", "b.ps"}, Ask::names}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole run on two dropped plots, each given by its full name as Explorer gives it: a
// new output written, and an existing one that is no plot refused and kept.
TEST(DroppedRun, WritesBesideTheFirstPlotThroughTheOutputsChecks) {
    const struct {
        const char* existing;  // the output there before, if any
        int status;
        std::string message, after;
    } cases[] = {
        {nullptr, 0, "<   -  Definition transformed", readfile(test::expectedfile("example-sorted.ps"))},
        {"A list of parts\n", 1, "< is no PostScript, PDF or PNG file !", "A list of parts\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::filesystem::create_directory(dir.path() / "plots");
        const std::string fill = dir / ("plots/" + kFill), nofill = dir / ("plots/" + kNofill);
        writefile(fill, readfile(test::examplefile(kFill)));
        writefile(nofill, readfile(test::examplefile(kNofill)));
        const std::string output = dir / "plots/board-fill-sorted.ps";
        if (c.existing != nullptr) writefile(output, c.existing);
        const char* argv[] = {"VARNOK", fill.c_str(), nofill.c_str()};
        EXPECT_EQ(run(3, argv, true), c.status);
        // The rows joined: a long name wraps them where the scratch folder's length puts it.
        std::string screen = screennow();
        std::erase(screen, '\n');
        EXPECT_NE(screen.find(">" + output + c.message), std::string::npos) << screen;
        EXPECT_TRUE(test::samebytes(readfile(output), c.after));
    }
}

}  // namespace
}  // namespace varnok
