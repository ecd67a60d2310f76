// -h, --help and --version on Windows: plain text on standard output (with the CR LF line
// ends of a Windows text), nothing on standard error, no file touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optioncases.h"
#include "support.h"

namespace varnok {
namespace {

using test::dos;
using test::examplefile;
using test::ExampleDir;
using test::expectedfile;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::runvarnok;
using test::writefile;

const std::string& kSorted = test::kOptionsOutput;

TEST(PlainOptions, TheConsoleDrawsOnThisTerminal) {
    GTEST_SKIP() << "VARNOK is started without a console here: what /? draws on one is held by "
                    "the tmux test of VARNOK.exe under wine";
}

using test::OptionCase;

class PlainOptionRuns : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PlainOptionRuns, WriteStandardOutputOnly) {
    const OptionCase& c = GetParam();
    ExampleDir dir;
    writefile(dir / kSorted, "existing output");
    const auto run = runvarnok(dir.path(), c.args, false, dir / "stdout.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readfile(dir / "stdout.txt"), dos(c.out));
    EXPECT_EQ(run.screen, "");
    EXPECT_EQ(readfile(dir / kSorted), "existing output");
    EXPECT_EQ(readfile(dir / kFill), readfile(examplefile(kFill)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainOptionRuns, ::testing::ValuesIn(test::optioncases()),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(PlainOptions, ShowOnlyInFirstPlace) {
    // Elsewhere they are file names, as "/?" is.
    ExampleDir dir;
    const auto run = runvarnok(dir.path(), {kFill, "--help", kSorted}, false, dir / "stdout.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readfile(dir / "stdout.txt"), "");
    EXPECT_NE(run.screen.find(">--help<"), std::string::npos);
}

TEST(PlainOptions, AnOutputThatCannotBeWrittenFails) {
    GTEST_SKIP() << test::unsupported(test::Needs::fulldevice);
}

}  // namespace
}  // namespace varnok
