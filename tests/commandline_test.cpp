// Option values the command line takes: a value apart from its option, any number of
// digits, and the comma between two factors; the aids and their line as the run shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/commandline.h"

namespace varnok {
namespace {

// One accepted command line and what must come of it. The defaults, drill 0 and scale 1, stand for
// an aid not asked for, so a row that sets only the drill also checks that both scales stay at 1.
struct GoodValue {
    const char* name;
    std::vector<std::string> args;  // before the three names
    std::string line;               // the aids' line
    double drillmm = 0, scalex = 1, scaley = 1;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name.
void PrintTo(const GoodValue& c, std::ostream* os) { *os << c.name; }

class GoodValues : public ::testing::TestWithParam<GoodValue> {};

// Puts the row's options before three plot names, parses the whole, then checks both the text
// shown and the numbers kept.
TEST_P(GoodValues, TakenAsGiven) {
    const GoodValue& c = GetParam();
    std::vector<std::string> args = {"VARNOK"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (const char* name : {"a.ps", "b.ps", "c.ps"}) args.push_back(name);
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must be complete by now: a later
    // push_back could move the strings and leave argv dangling.
    for (const std::string& a : args) argv.push_back(a.c_str());
    const CommandLine command = readcommandline(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(command.ask, CommandLine::Ask::run);
    EXPECT_EQ(command.names.size(), 3u);
    EXPECT_EQ(aidsline(command), c.line);
    // The row gives millimetres, the parsed aid is in points, 72 to the inch of 25.4 mm: 0.3 mm
    // becomes 0.3 * 72 / 25.4, about 0.8504.
    EXPECT_DOUBLE_EQ(command.aids.drill, c.drillmm * 72 / 25.4);
    EXPECT_DOUBLE_EQ(command.aids.scalex, c.scalex);
    EXPECT_DOUBLE_EQ(command.aids.scaley, c.scaley);
}

// The line repeats the digits as typed, while the number is compared as a double, so
// 0.300000000000000000000000000001 still counts as 0.3. In the last row --drill-aid stands alone
// before a.ps: it must take its default and leave a.ps among the three names.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodValues,
    ::testing::Values(
        GoodValue{"scale_value_apart", {"--scale", "1.02"}, "Print aids: scale 1.02 x 1.02", 0, 1.02, 1.02},
        GoodValue{"scale_two_factors", {"--scale=1,1.05"}, "Print aids: scale 1 x 1.05", 0, 1, 1.05},
        GoodValue{"scale_15_digits", {"--scale=1.00000000000000"},
                  "Print aids: scale 1.00000000000000 x 1.00000000000000", 0, 1, 1},
        GoodValue{"scale_16_digits", {"--scale=1.000000000000000"},
                  "Print aids: scale 1.000000000000000 x 1.000000000000000", 0, 1, 1},
        GoodValue{"drill_aid_16_digits", {"--drill-aid=0.300000000000000mm"},
                  "Print aids: drill aid 0.300000000000000mm", 0.3},
        GoodValue{"drill_aid_more_digits_than_a_double_keeps", {"--drill-aid=0.300000000000000000000000000001mm"},
                  "Print aids: drill aid 0.300000000000000000000000000001mm", 0.3},
        GoodValue{"drill_aid_leading_zeros", {"--drill-aid=00000000000000000000.5"},
                  "Print aids: drill aid 00000000000000000000.5mm", 0.5},
        GoodValue{"drill_aid_default_then_a_name", {"--drill-aid"}, "Print aids: drill aid 0.3mm", 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

// 400 nines are near 1e400, past a double's largest value of about 1.8e308.
TEST(BadValues, MoreDigitsThanADoubleHoldsAreOutOfRange) {
    const std::string value = "--drill-aid=" + std::string(400, '9');
    const char* argv[] = {"VARNOK", value.c_str(), "a.ps", "b.ps", "c.ps"};
    const CommandLine command = readcommandline(5, argv);
    EXPECT_EQ(command.ask, CommandLine::Ask::bad);
    // Compares addresses: it must be this very message object, not one with equal text.
    EXPECT_EQ(command.bad, &kDrillRange);
}

}  // namespace
}  // namespace varnok

namespace varnok {
namespace {

// --drill-file's NAME, with "=" or apart, and the command lines that are refused for it.
TEST(DrillFileOption, NameTakenOrRefused) {
    struct Case {
        std::vector<std::string> args;  // the three names are a.ps b.ps c.ps among them
        std::string name;               // the drill file taken; empty when refused
        // Null marks a row whose name is taken; otherwise the exact message expected.
        const StopMessage* bad = nullptr;
    };
    // Given apart, even "--" is taken as the name.
    const std::vector<Case> cases = {
        {{"--drill-file=board.drl", "a.ps", "b.ps", "c.ps"}, "board.drl"},
        {{"a.ps", "--drill-file", "board.drl", "b.ps", "c.ps"}, "board.drl"},
        {{"--drill-file=-", "a.ps", "b.ps", "c.ps"}, "-"},
        {{"--drill-file", "--", "a.ps", "b.ps", "c.ps"}, "--"},
        {{"--drill-file=", "a.ps", "b.ps", "c.ps"}, "", &kNeedsValue},
        {{"a.ps", "b.ps", "c.ps", "--drill-file"}, "", &kNeedsValue},
        {{"--drill-file=x.drl", "--drill-file=y.drl", "a.ps", "b.ps", "c.ps"}, "", &kGivenTwice},
        {{"--drill-files=x.drl", "a.ps", "b.ps", "c.ps"}, "", &kUnknownOption},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"VARNOK"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        const CommandLine command = readcommandline(static_cast<int>(argv.size()), argv.data());
        // Labels a failure with the row's first two arguments, so every row needs at least two.
        const std::string given = c.args[0] + " " + c.args[1];
        if (c.bad != nullptr) {
            EXPECT_EQ(command.ask, CommandLine::Ask::bad) << given;
            EXPECT_EQ(command.bad, c.bad) << given;
            continue;
        }
        ASSERT_EQ(command.ask, CommandLine::Ask::run) << given;
        EXPECT_EQ(command.names.size(), 3u) << given;
        // Must come before the comparison below, as a std::string cannot be built from a null
        // pointer.
        ASSERT_NE(command.drillfile, nullptr) << given;
        EXPECT_EQ(std::string(command.drillfile), c.name) << given;
    }
}

}  // namespace
}  // namespace varnok
