// The signature rule and the space rule, each as a table.
#include <gtest/gtest.h>

#include "checks/checks.h"
#include "console/conio.h"
#include "os/file.h"
#include "support.h"

namespace varnok {
namespace {

using test::TempDir;
using test::writefile;

struct SignatureCase {
    const char* name;
    // Holds the line without its end; the test adds CR LF, so the "empty" case is an empty first
    // line followed by more text, not an empty file.
    std::string firstline;
    int expected;
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }  // not its bytes

class Signature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, FirstNineCharactersDecide) {
    TempDir dir;
    writefile(dir / "plot", GetParam().firstline + "\r\ngsave 0 0 SelectPage\r\n");
    EXPECT_EQ(checkeagle((dir / "plot").c_str()), GetParam().expected);
}

// The answer turns on "%!PS-Adob", matched by case and from the first column. "%!PS-AdobX" passes
// because X is only the tenth character, "%!PS-Ado" has eight and fails, and "%!PS-\rAdobe" passes
// because the nine are counted without the CR. The case names become test name suffixes, so each
// must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Signature,
    ::testing::Values(SignatureCase{"eps", "%!PS-Adobe-3.0 EPSF-3.0", 1},
                      SignatureCase{"ps2", "%!PS-Adobe-2.0", 1},
                      SignatureCase{"tenth_character_differs", "%!PS-AdobX", 1},
                      SignatureCase{"exactly_nine", "%!PS-Adob", 1},
                      SignatureCase{"lower_case", "%!ps-adobe", 0},
                      SignatureCase{"too_short", "%!PS-Ado", 0},
                      SignatureCase{"blank_before", " %!PS-Adobe", 0},
                      SignatureCase{"cr_inside_is_dropped", "%!PS-\rAdobe", 1},
                      SignatureCase{"long_line", "%!PS-Adobe" + std::string(190, 'x'), 1},
                      SignatureCase{"empty", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Signature, EmptyFilesAndCtrlZFirstFail) {
    TempDir dir;
    writefile(dir / "empty", "");
    // A full signature follows the Ctrl-Z, so the 0 expected below shows that nothing after that
    // byte counts.
    writefile(dir / "ctrlz", "\x1a%!PS-Adobe-3.0\r\n");
    EXPECT_EQ(checkeagle((dir / "empty").c_str()), 0);
    EXPECT_EQ(checkeagle((dir / "ctrlz").c_str()), 0);
    EXPECT_EQ(checkeagle((dir / "missing").c_str()), 0);
    // The path here is the directory itself, which exists but cannot be read as a plot.
    EXPECT_EQ(checkeagle(test::utf8(dir.path()).c_str()), 0);
}

struct SpaceCase {
    const char* name;
    // Empty when the query could not tell the free space, which is a different answer from 0 bytes
    // free.
    std::optional<std::int64_t> freebytes;
    int length1, length2;  // -1: the input is missing
    int expected;
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }  // not its bytes

// The whole text each answer shows: nothing follows "Not enough diskspace !".
std::string spacescreen(const SpaceCase& c) {
    if (!c.freebytes) return "Cannot determine diskspace !\nOperation terminated !\n";
    return c.expected ? "Enough diskspace\n" : "Not enough diskspace !\n";
}

class Space : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(Space, StrictlyMoreThanEachInput) {
    const SpaceCase& c = GetParam();
    TempDir dir;
    // The guard leaves the file uncreated for -1; cast to size_t, -1 would ask for a gigantic
    // string.
    if (c.length1 >= 0) writefile(dir / "one", std::string(static_cast<std::size_t>(c.length1), 'x'));
    if (c.length2 >= 0) writefile(dir / "two", std::string(static_cast<std::size_t>(c.length2), 'x'));
    // Must come before the check, so that the screen compared below holds this call's text alone.
    clrscr();
    EXPECT_EQ(checkspace((dir / "one").c_str(), (dir / "two").c_str(), "out.ps",
                         [&](const std::string&) { return c.freebytes; }),
              c.expected);
    EXPECT_EQ(screennow(), spacescreen(c));
}

// Free space is held against each length separately, never their sum: 150 passes for two inputs of
// 100. The comparison is strict, so 100 against 100 fails and 101 passes. A missing input has
// length -1, so even 0 free bytes exceed it, while an empty one has length 0 and 0 > 0 fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, Space,
    ::testing::Values(SpaceCase{"equal_to_first_fails", 100, 100, 10, 0},
                      SpaceCase{"equal_to_second_fails", 100, 10, 100, 0},
                      SpaceCase{"one_more_passes", 101, 100, 100, 1},
                      SpaceCase{"each_fits_not_both", 150, 100, 100, 1},
                      SpaceCase{"missing_counts_minus_one", 0, -1, -1, 1},
                      SpaceCase{"empty_needs_one_byte", 0, 0, -1, 0},
                      SpaceCase{"unknown_space_fails", std::nullopt, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The file system measured is the output's: its directory, an existing output itself
// (on POSIX), or for standard output and an output that is no regular file the temporary
// directory its held sections go to.
TEST(Space, TheOutputsFileSystemIsMeasured) {
    TempDir dir;
    writefile(dir / "one", "x");
    const std::string sub = test::utf8(dir.path()) + "/sub";
    std::string asked;
    const auto query = [&](const std::string& d) {
        // Overwritten on every call, so each check below must read it before the next call.
        asked = d;
        return std::optional<std::int64_t>(100);
    };
    for (const auto& [output, where] : {std::pair{sub + "/out.ps", sub}, std::pair{std::string("out.ps"), std::string(".")}}) {
        EXPECT_EQ(checkspace((dir / "one").c_str(), (dir / "one").c_str(), output.c_str(), query), 1);
        EXPECT_EQ(asked, where) << output;
    }
#ifndef _WIN32
    EXPECT_EQ(checkspace((dir / "one").c_str(), (dir / "one").c_str(), (dir / "one").c_str(), query), 1);
    EXPECT_EQ(asked, dir / "one");
#endif
    // Marked as a stream by hand and never opened; it serves only to ask tempdirectory for the
    // directory expected with "-".
    os::Target stream;
    stream.stream = true;
    EXPECT_EQ(checkspace((dir / "one").c_str(), (dir / "one").c_str(), "-", query), 1);
    EXPECT_EQ(asked, os::tempdirectory(stream));
}

TEST(Space, CurrentDirectoryHasAnAnswer) {
    const auto free = os::freespace("");
    ASSERT_TRUE(free.has_value());
    // This asks the real disk, so no exact figure can be expected.
    EXPECT_GE(*free, 0);
    // The -1 that the missing inputs in the space table rely on.
    EXPECT_EQ(os::filelength("/nonexistent/varnok"), -1);
}

}  // namespace
}  // namespace varnok
