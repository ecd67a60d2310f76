// Reading plot files in pieces under DOS text conventions, held to a plain byte-by-byte
// reading model; and writing with CR LF line ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "os/file.h"
#include "sorting/textfile.h"
#include "model.h"
#include "support.h"

namespace varnok {
namespace {

using test::readfile;
using test::TempDir;
using test::writefile;

using model::Piece;

// Collects each piece with the disk offset just after it, as the model does. The text is copied
// because a view owns no bytes, and the check of failed() keeps a read error from passing as the
// end of the file.
std::vector<Piece> readall(const std::string& path, std::size_t limit, std::int64_t from = 0) {
    TextReader in;
    EXPECT_EQ(in.open(path.c_str()), os::Opened::ok);
    if (from != 0) in.seek(from);
    std::vector<Piece> pieces;
    std::string_view piece;
    while (in.next(limit, piece)) pieces.push_back({std::string(piece), in.tell()});
    EXPECT_FALSE(in.failed());
    return pieces;
}

// One row of the table: the bytes on disk, the limit on a piece, and the pieces wanted, each with
// the disk offset after it.
struct ReadCase {
    const char* name;
    std::size_t limit;
    std::string data;
    std::vector<Piece> pieces;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }  // not its bytes

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesPiecesAndDiskOffsets) {
    const ReadCase& c = GetParam();
    TempDir dir;
    writefile(dir / "in", c.data);
    EXPECT_EQ(readall(dir / "in", c.limit), c.pieces);
}

// Lengths on both sides of the limits 159 and 79: 158 characters and the newline just fit in 159,
// while 159 characters fill it and leave the newline to a piece of its own.
const std::string x158(158, 'x'), x159(159, 'x'), x78(78, 'x'), x79(79, 'x');

// Offsets count bytes on disk, while the limit counts characters handed out. In "a\r\rbc\r\n" with
// limit 3, "abc" takes five bytes of disk and the newline ends at 7. The 200 characters of the
// long line come as 79, 79 and 42 with the newline, ending at 202. A Ctrl-Z is not part of the
// offset: "cd" before it ends at 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reading,
    ::testing::Values(
        ReadCase{"crlf_lines", 159, "ab\r\ncd\r\n", {{"ab\n", 4}, {"cd\n", 8}}},
        ReadCase{"lf_lines", 159, "ab\ncd\n", {{"ab\n", 3}, {"cd\n", 6}}},
        ReadCase{"line_of_158_is_one_piece", 159, x158 + "\r\n", {{x158 + "\n", 160}}},
        ReadCase{"line_of_159_is_two_pieces", 159, x159 + "\r\nz\r\n",
                 {{x159, 159}, {"\n", 161}, {"z\n", 164}}},
        ReadCase{"line_of_78_is_one_piece", 79, x78 + "\r\n", {{x78 + "\n", 80}}},
        ReadCase{"line_of_79_is_two_pieces", 79, x79 + "\r\n", {{x79, 79}, {"\n", 81}}},
        ReadCase{"lf_line_of_159_is_two_pieces", 159, x159 + "\n", {{x159, 159}, {"\n", 160}}},
        ReadCase{"long_line_cut_every_limit", 79, std::string(200, 'y') + "\r\n",
                 {{std::string(79, 'y'), 79}, {std::string(79, 'y'), 158},
                  {std::string(42, 'y') + "\n", 202}}},
        ReadCase{"lone_crs_dropped", 159, "a\rb\r\r\n\r\rc\r\n", {{"ab\n", 6}, {"c\n", 11}}},
        ReadCase{"crs_do_not_count_to_the_limit", 3, "a\r\rbc\r\n", {{"abc", 5}, {"\n", 7}}},
        ReadCase{"last_line_without_line_end", 159, "ab\r\ncd", {{"ab\n", 4}, {"cd", 6}}},
        ReadCase{"trailing_cr_only", 159, "ab\r", {{"ab", 3}}},
        ReadCase{"ctrl_z_ends_the_file", 159, "ab\r\ncd\x1a" "ef\r\n", {{"ab\n", 4}, {"cd", 6}}},
        ReadCase{"ctrl_z_first", 159, "\x1a" "ab\r\n", {}},
        ReadCase{"empty_file", 159, "", {}},
        ReadCase{"nul_bytes_pass", 159, std::string("a\0b\r\n\0", 6),
                 {{std::string("a\0b\n", 4), 5}, {std::string("\0", 1), 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines start at 0, 4 and 10, and the file has 14 bytes. Offset 6 is inside "cdef", so its
// rest comes as a piece; a start beyond the end gives no pieces and no failure.
TEST(Reading, SeekStartsAtDiskOffset) {
    TempDir dir;
    writefile(dir / "in", "ab\r\ncdef\r\ngh\r\n");
    EXPECT_EQ(readall(dir / "in", 159, 4), (std::vector<Piece>{{"cdef\n", 10}, {"gh\n", 14}}));
    EXPECT_EQ(readall(dir / "in", 159, 6), (std::vector<Piece>{{"ef\n", 10}, {"gh\n", 14}}));
    EXPECT_TRUE(readall(dir / "in", 159, 100).empty());
}

TEST(Reading, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    TextReader missing, directory;
    EXPECT_EQ(missing.open((dir / "none").c_str()), os::Opened::missing);
    EXPECT_EQ(directory.open(test::utf8(dir.path()).c_str()), os::Opened::notregular);
}

// Random and hostile inputs, larger than the buffer so that lines and CR LF pairs
// fall across its refills: the fast reader must agree with the model exactly.
TEST(Reading, AgreesWithTheByteModelOnRandomInput) {
    // A fixed seed gives the same rounds on each run, so a failing round can be repeated.
    std::mt19937_64 rng(20261222);
    TempDir dir;
    const std::string path = dir / "in";
    const char alphabet[] = {'x', 'l', '%', ' ', '\r', '\n', '\0', '\x1a'};
    for (int round = 0; round < 40; ++round) {
        std::string data;
        const std::size_t size = 1 + rng() % (3 * TextReader::kBufferSize);
        const std::size_t crdensity = rng() % 4;  // 0: CR LF only, up to many lone CRs
        const bool withctrlz = rng() % 4 == 0;
        while (data.size() < size) {
            const std::size_t kind = rng() % 10;
            // Six lines in ten are short, three have 150 to 169 characters, around the limits near
            // 159, and one has up to 999.
            const std::size_t len = kind < 6 ? rng() % 40 : kind < 9 ? 150 + rng() % 20 : rng() % 1000;
            for (std::size_t i = 0; i < len; ++i) {
                std::size_t pick = rng() % 100;
                char c = 'x';
                // With density 3, picks 0 to 5 give a CR, 6 a NUL, 7 and 8 one of the first four
                // characters of the alphabet, and the rest an "x".
                if (pick < 2u * crdensity) c = '\r';
                else if (pick < 2u * crdensity + 1) c = '\0';
                else if (pick < 2u * crdensity + 3) c = alphabet[rng() % 4];
                data += c;
            }
            data += rng() % 5 ? "\r\n" : "\n";
        }
        // Put over any byte, even half of a CR LF pair; what follows it must not be read.
        if (withctrlz) data[rng() % data.size()] = '\x1a';
        // Taking the LF from a CR LF leaves a lone CR as the last byte.
        if (rng() % 2) data.pop_back();  // often no line end at the end
        writefile(path, data);
        const std::size_t limits[] = {1, 3, 43, 78, 79, 80, 158, 159, 160};
        const std::size_t limit = limits[rng() % std::size(limits)];
        // One round in three starts at a random offset, which may fall between a CR and its LF.
        const std::size_t from = rng() % 3 == 0 ? rng() % data.size() : 0;
        ASSERT_EQ(readall(path, limit, static_cast<std::int64_t>(from)), model::pieces(data, limit, from))
            << "round " << round << " limit " << limit << " from " << from;
    }
}

// The writer fills the target's handle, and the file under the path keeps its old contents until
// the commit, even after a flush.
TEST(Writing, WritesCrLfAndReplacesOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir / "out";
    writefile(path, "old contents");
    os::Target target;
    ASSERT_TRUE(os::opentarget(path.c_str(), target));
    TextWriter out;
    out.attach(target.handle);
    out.write("ab\n");
    // Built with its length, since a plain literal would end at the NUL.
    out.write(std::string("c\0d", 3));
    out.write("\n");
    ASSERT_TRUE(out.flush());
    EXPECT_TRUE(test::samebytes(readfile(path), "old contents"));
    ASSERT_TRUE(os::committarget(target));
    // Nine bytes: four for "ab" and its line end, three for the text with the NUL, two for the
    // last line end.
    EXPECT_TRUE(test::samebytes(readfile(path), std::string("ab\r\nc\0d\r\n", 9)));
}

// /dev/full takes the open and fails the writes, so the error has to come out of flush. The target
// is then discarded, not committed.
TEST(Writing, ReportsAFullDisk) {
    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
    os::Target target;
    ASSERT_TRUE(os::opentarget("/dev/full", target));
    EXPECT_TRUE(target.stream);
    TextWriter out;
    out.attach(target.handle);
    out.write("ab\n");
    EXPECT_FALSE(out.flush());
    os::discardtarget(target);
}

}  // namespace
}  // namespace varnok
