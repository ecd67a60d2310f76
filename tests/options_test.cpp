// -h, --help and --version on every platform: plain text on standard output, nothing on
// the terminal or the screen, no file touched, wherever they stand among the names; how
// a platform runs VARNOK for them is its own (options_posix_test.cpp,
// options_win32_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "optioncases.h"
#include "support.h"

namespace varnok {
namespace {

using test::examplefile;
using test::ExampleDir;
using test::kFill;
using test::OptionCase;
using test::readfile;
using test::writefile;

const std::string& kSorted = test::kOptionsOutput;

bool noescapes(const std::string& s) { return std::find(s.begin(), s.end(), '\x1b') == s.end(); }

TEST(PlainOptions, TheConsoleDrawsOnThisTerminal) {
    // The harness holds: "/?" is drawn on the terminal, with escape sequences.
    if (const char* why = test::noterminal()) GTEST_SKIP() << why;
    ExampleDir dir;
    const auto run = test::runoption(test::utf8(dir.path()), {"/?"}, nullptr, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.terminal.find("\x1b["), std::string::npos);
    EXPECT_NE(run.terminal.find("Syntax:"), std::string::npos);
    EXPECT_EQ(run.out, "");
}

class PlainOptionRuns : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PlainOptionRuns, WriteStandardOutputOnly) {
    const OptionCase& c = GetParam();
    ExampleDir dir;
    writefile(dir / kSorted, "%!PS existing output");
    // Standard error on the terminal, where the console would draw.
    const auto run = test::runoption(test::utf8(dir.path()), c.args, nullptr, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, test::asstdout(c.out));
    EXPECT_TRUE(noescapes(run.out));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.terminal, "");
    EXPECT_TRUE(test::samebytes(readfile(dir / kSorted), "%!PS existing output"));
    EXPECT_TRUE(test::samebytes(readfile(dir / kFill), readfile(examplefile(kFill))));
    // The example pair and the old output: no file named --help, say.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainOptionRuns, ::testing::ValuesIn(test::optioncases()),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(PlainOptions, AnOutputThatCannotBeWrittenFails) {
    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
    ExampleDir dir;
    for (const char* option : {"--help", "--version"}) {
        const auto run = test::runoption(test::utf8(dir.path()), {option}, "/dev/full");
        EXPECT_EQ(run.status, 1) << option;
        const std::string what = option == std::string("--help") ? "help" : "version";
        EXPECT_EQ(run.err, "Cannot write " + what + " text !\n") << option;
        EXPECT_EQ(run.terminal, "") << option;
    }
}

TEST(PlainOptions, AClosedStandardOutputFails) {
    ExampleDir dir;
    for (const std::string what : {"help", "version"}) {
        const auto run = test::runvarnok(dir.path(), {"--" + what}, {.closed = {1}});
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.screen, "Cannot write " + what + " text !\n") << what;
    }
}

}  // namespace
}  // namespace varnok
