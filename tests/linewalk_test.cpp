// Lines taken a block at a time: what a walk takes and where it stops, and the same
// walk with and without AVX2 on random bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sorting/bytescan.h"
#include "sorting/linewalk.h"

namespace varnok {
namespace {

// Keeps the output as its own string, because the buffer that the walk wrote to is gone once the
// helper returns.
struct Walked {
    std::string out;
    Walk walk;
};

// Runs one walk over a copy of the bytes, by walklinesportable if portable is set and by walklines
// otherwise, with the same arguments for both.
Walked walk(const std::string& bytes, char letter, char mark, std::size_t room = 1 << 16,
            bool portable = false) {
    std::vector<char> in(bytes.begin(), bytes.end());
    // The walk is still given bytes.size() as the length, so the kScanSlack bytes lie behind the
    // end it is told of.
    in.resize(bytes.size() + kScanSlack, '\r');  // slack that is no part of the data
    std::vector<char> out(room);
    const Walk w = portable ? walklinesportable(in.data(), bytes.size(), out.data(), room, letter, mark, 159)
                            : walklines(in.data(), bytes.size(), out.data(), room, letter, mark, 159);
    return {std::string(out.data(), w.written), w};
}

struct WalkCase {
    const char* name;
    std::string in;
    char letter, mark;
    std::size_t room;
    std::string out;
    // Offset in the input where the walk stops. It also counts lines that were passed over, so it
    // can exceed the size of out.
    std::size_t read;
    Walk::Stop stop;
};

class Walking : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walking, TakesTheLettersLinesAndStopsWhereItMust) {
    const WalkCase& c = GetParam();
    for (const bool portable : {false, true}) {
        const Walked got = walk(c.in, c.letter, c.mark, c.room, portable);
        EXPECT_EQ(got.out, c.out) << "portable " << portable;
        EXPECT_EQ(got.walk.read, c.read) << "portable " << portable;
        EXPECT_EQ(got.walk.stop, c.stop) << "portable " << portable;
        // Each line taken ends in one "\n" in the output, so the expected text also gives the
        // count.
        EXPECT_EQ(got.walk.taken, std::count(c.out.begin(), c.out.end(), '\n'));
    }
}

// With " l\r\n" behind it this makes a line of 104 bytes, less than the 159 handed to the walk,
// which is still expected to leave it and stop at 5.
const std::string x100(100, '1');

// In the first case the lines are 7, 5, 5 and 4 bytes long, so read is 21, while out holds just
// the two 'l' lines, the bare LF of the last written as CR LF. In the last case the first line
// leaves kWalkRoom - 1 bytes of room, and the walk must stop there. "\x1a" stands as a literal of
// its own because a digit right behind it would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walking,
    ::testing::Values(
        WalkCase{"letter_lines_no_comments", "1 2 l\r\n% l\r\n3 a\r\n4 l\n", 'l', 'w', 1 << 16,
                 "1 2 l\r\n4 l\r\n", 21, Walk::Stop::line},
        WalkCase{"body_end_stops_behind_it", "1 s\r\nshowpage grestore\r\n2 s\r\n", 's', 's', 1 << 16,
                 "1 s\r\n", 24, Walk::Stop::bodyend},
        WalkCase{"mark_alone_is_no_letter", "1 w\r\n2 l w\r\n", 'l', 'w', 1 << 16, "2 l w\r\n", 12,
                 Walk::Stop::line},
        WalkCase{"lone_cr_leaves_its_line", "1 l\r\n2\r3 l\r\n4 l\r\n", 'l', 'w', 1 << 16, "1 l\r\n",
                 5, Walk::Stop::line},
        WalkCase{"lone_cr_without_the_letter_is_passed", "1 l\r\n2\r3\r\n4 l\r\n", 'l', 'w', 1 << 16,
                 "1 l\r\n4 l\r\n", 15, Walk::Stop::line},
        WalkCase{"long_line_is_left", "1 l\r\n" + x100 + " l\r\n", 'l', 'w', 1 << 16, "1 l\r\n", 5,
                 Walk::Stop::line},
        WalkCase{"unended_line_is_left", "1 l\r\n2 l", 'l', 'w', 1 << 16, "1 l\r\n", 5,
                 Walk::Stop::line},
        WalkCase{"ctrl_z_in_a_line_ends_the_data", "1 l\r\n2 l\x1a" "3\r\n4 l\r\n", 'l', 'w', 1 << 16,
                 "1 l\r\n", 5, Walk::Stop::line},
        WalkCase{"ctrl_z_between_lines_ends_the_data", "1 l\r\n2\r\n\x1a" "3 l\r\n", 'l', 'w', 1 << 16,
                 "1 l\r\n", 8, Walk::Stop::line},
        WalkCase{"full_output_stops", "1 l\r\n2 l\r\n", 'l', 'w', kWalkRoom + 4, "1 l\r\n", 5,
                 Walk::Stop::room}),
    [](const auto& info) { return std::string(info.param.name); });

// Random bytes of drawing lines, comments, long lines, lone CRs, Ctrl-Zs and the body's
// end, over many chunks: both ways give the same output and stop at the same place.
TEST(Walking, GivesTheSameWithAndWithoutAvx2) {
    // The fixed seed makes a failing round come up again with the same bytes.
    std::mt19937_64 rng(1222);
    // The order matters: the first 22 characters are digits, spaces, letters and '%', and the last
    // three are Ctrl-Z, CR and LF, so the range of the draw decides whether those can occur.
    const char* bytes = "0123456789   lacwspoh%\x1a\r\n";
    for (int round = 0; round < 300; ++round) {
        std::string in;
        const std::size_t size = rng() % 20000;
        while (in.size() < size) {
            const std::size_t kind = rng() % 40;
            if (kind == 0) {
                in += "showpage grestore\r\n";
            } else {
                // One kind in 40 gives 60 to 139 bytes, the others 0 to 39, so empty lines occur
                // too.
                const std::size_t len = kind == 1 ? 60 + rng() % 80 : rng() % 40;
                // Now and then a Ctrl-Z or a CR inside a line.
                for (std::size_t i = 0; i < len; ++i) in += bytes[rng() % (kind == 2 ? 25 : 22)];
                in += rng() % 8 ? "\r\n" : "\n";
            }
        }
        const char letter = "lacspoh"[rng() % 7], mark = rng() % 2 ? letter : 'w';
        // Often less than the input needs, so that walks can also stop for lack of room.
        const std::size_t room = kWalkRoom + rng() % 4000;
        const Walked fast = walk(in, letter, mark, room), plain = walk(in, letter, mark, room, true);
        ASSERT_EQ(fast.out, plain.out) << "round " << round;
        ASSERT_EQ(fast.walk.read, plain.walk.read) << "round " << round;
        ASSERT_EQ(fast.walk.stop, plain.walk.stop) << "round " << round;
    }
}

}  // namespace
}  // namespace varnok
