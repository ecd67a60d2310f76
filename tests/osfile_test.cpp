// The platform's file calls held to what osfile.h promises, the same test on every
// platform: bytes as they are on disk, 64-bit offsets, identity through other names, and
// a target that leaves the old file as it was until it is committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "os/file.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::pathof;
using test::readfile;
using test::TempDir;
using test::utf8;
using test::writefile;

// The names in a directory.
std::set<std::string> listing(const TempDir& dir) {
    // A set, because a directory iterator gives entries in no fixed order. Names come back as
    // UTF-8, so they compare with the literals of the tests on each platform.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(utf8(entry.path().filename()));
    return names;
}

// Reads from the handle's present position, not from the start. A negative result ends the loop as
// 0 does, so a failed read shows up as missing bytes in the caller's comparison.
std::string readall(os::Handle h) {
    std::string bytes;
    char buf[7000];  // less than some of the files: several reads
    for (std::int64_t n; (n = os::readsome(h, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    return bytes;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes in each run and on each
// platform, and a failure can be repeated. The cast keeps the low 8 bits of each number.
std::string randombytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// CR LF, a lone CR, a Ctrl-Z and a NUL are bytes like any other: nothing of a text mode.
const std::string kTextTraps = std::string("a\r\nb\rc\n\x1a" "d\0e\r\n\x1a", 14);

// The 14 trap bytes and 20000 random ones make 20014, so readall needs at least three reads of its
// 7000-byte buffer.
TEST(OsRead, GivesTheBytesOnDiskAndSeeksToDiskOffsets) {
    TempDir dir;
    const std::string bytes = kTextTraps + randombytes(20000, 1);
    writefile(dir / "in", bytes);
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread((dir / "in").c_str(), h), os::Opened::ok);
    EXPECT_EQ(readall(h), bytes);
    char byte = 0;
    EXPECT_EQ(os::readsome(h, &byte, 1), 0) << "at the end";
    os::Stamp s;
    ASSERT_TRUE(os::stamp(h, s));
    EXPECT_EQ(s.size, static_cast<std::int64_t>(bytes.size()));
    // Byte 9 is the NUL, behind a CR LF and the Ctrl-Z. An offset counted after line ends were
    // converted would land on another byte, and a text mode would have ended at the Ctrl-Z.
    ASSERT_TRUE(os::seek(h, 9));
    EXPECT_EQ(readall(h), bytes.substr(9));
    // Seeking beyond the end must succeed; the read that follows then reports the end with 0, not
    // an error.
    ASSERT_TRUE(os::seek(h, static_cast<std::int64_t>(bytes.size()) + 100));
    EXPECT_EQ(os::readsome(h, &byte, 1), 0) << "past the end";
    os::close(h);
}

TEST(OsRead, OffsetsPastFourGiB) {
    TempDir dir;
    const std::string path = dir / "big";
    // 4294967303: cut to 32 bits it would be 7, so a narrowed offset would read zeros near the
    // start instead of the mark.
    constexpr std::int64_t kFar = (std::int64_t{1} << 32) + 7;
    {
        // Sparse where the file system allows it; the mark lies past 4 GiB.
        writefile(path, "");
        fs::resize_file(pathof(path), static_cast<std::uintmax_t>(kFar));
        // Append mode keeps the extended length and writes behind it. The unnamed stream closes at
        // the end of this statement, so the mark is in the file before it is opened for reading.
        std::ofstream(pathof(path), std::ios::binary | std::ios::app) << "mark";
    }
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread(path.c_str(), h), os::Opened::ok);
    os::Stamp s;
    ASSERT_TRUE(os::stamp(h, s));
    EXPECT_EQ(s.size, kFar + 4);
    ASSERT_TRUE(os::seek(h, kFar));
    char buf[16];
    // Only 4 bytes are left for a buffer of 16: a short count is a good read, not a failure.
    ASSERT_EQ(os::readsome(h, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "mark");
    os::close(h);
}

// The handle must still be kNoHandle after a refusal, so that a caller has nothing to close. A
// missing directory on the way counts as a missing file, while a directory or a device is there
// but not regular.
TEST(OsRead, TellsWhyAFileDoesNotOpen) {
    TempDir dir;
    fs::create_directory(pathof(dir / "dir"));
    os::Handle h = os::kNoHandle;
    EXPECT_EQ(os::openread((dir / "none").c_str(), h), os::Opened::missing);
    EXPECT_EQ(h, os::kNoHandle);
    EXPECT_EQ(os::openread((dir / "nodir/none").c_str(), h), os::Opened::missing);
    EXPECT_EQ(os::openread((dir / "dir").c_str(), h), os::Opened::notregular);
    EXPECT_EQ(os::openread(test::kNullDevice, h), os::Opened::notregular);
    EXPECT_EQ(h, os::kNoHandle);
}

// On POSIX a plain open of a FIFO for reading waits until a writer comes, so an open that blocks
// would hang this test instead of failing it.
TEST(OsRead, AFifoWithoutAWriterIsRefusedAtOnce) {
    if (const char* why = test::unsupported(test::Needs::fifos)) GTEST_SKIP() << why;
    TempDir dir;
    ASSERT_TRUE(test::makefifo(dir / "fifo"));
    os::Handle h = os::kNoHandle;
    EXPECT_EQ(os::openread((dir / "fifo").c_str(), h), os::Opened::notregular);
}

TEST(OsRead, StampChangesWithTheFile) {
    TempDir dir;
    writefile(dir / "in", "one");
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread((dir / "in").c_str(), h), os::Opened::ok);
    os::Stamp before, same, after;
    ASSERT_TRUE(os::stamp(h, before));
    ASSERT_TRUE(os::stamp(h, same));
    EXPECT_EQ(before, same);
    // Written through a second stream while h stays open, so the stamp must ask the file anew. The
    // size goes from 3 to 6, which tells the stamps apart even where the file times are too coarse
    // to differ.
    std::ofstream(pathof(dir / "in"), std::ios::binary | std::ios::app) << "two";
    ASSERT_TRUE(os::stamp(h, after));
    EXPECT_NE(before, after);
    EXPECT_EQ(after.size, 6);
    os::close(h);
}

TEST(OsIdentity, SameFileByAnyNameOtherFilesNot) {
    TempDir dir;
    // Equal contents on purpose: a and b may differ by identity alone, and the hard link must
    // match a by it.
    writefile(dir / "a", "same bytes");
    writefile(dir / "b", "same bytes");
    fs::create_hard_link(pathof(dir / "a"), pathof(dir / "hard"));
    os::FileId a, b, hard, byhandle;
    ASSERT_TRUE(os::fileid((dir / "a").c_str(), a));
    ASSERT_TRUE(os::fileid((dir / "b").c_str(), b));
    ASSERT_TRUE(os::fileid((dir / "hard").c_str(), hard));
    EXPECT_EQ(a, hard);
    EXPECT_NE(a, b);
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread((dir / "hard").c_str(), h), os::Opened::ok);
    // An identity taken from an open handle must compare equal to one taken from a path, here
    // through the other name of the same file.
    ASSERT_TRUE(os::fileid(h, byhandle));
    os::close(h);
    EXPECT_EQ(a, byhandle);
    os::FileId none;
    EXPECT_FALSE(os::fileid((dir / "none").c_str(), none));
}

TEST(OsIdentity, ThroughASymbolicLink) {
    TempDir dir;
    writefile(dir / "a", "x");
    // The link's target is relative and is resolved from the link's own directory, so "a" means
    // the file beside it, wherever the test runs.
    if (!test::makesymlink("a", dir / "link")) GTEST_SKIP() << "this system makes no symbolic links";
    os::FileId a, link;
    ASSERT_TRUE(os::fileid((dir / "a").c_str(), a));
    ASSERT_TRUE(os::fileid((dir / "link").c_str(), link));
    EXPECT_EQ(a, link);
}

TEST(OsIdentity, NeitherAFileNorTheNullDeviceIsATerminal) {
    TempDir dir;
    writefile(dir / "in", "x");
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread((dir / "in").c_str(), h), os::Opened::ok);
    EXPECT_FALSE(os::isterminal(h));
    os::close(h);
    os::Target null;
    // Opened as a target because openread refuses the null device as not regular. It is a
    // character device, as a terminal is, so a check for that kind alone would take it for one.
    ASSERT_TRUE(os::opentarget(test::kNullDevice, null));
    EXPECT_FALSE(os::isterminal(null.handle));
    os::discardtarget(null);
}

// A regular target: written as a new file beside the old one, which stays as it was
// until commit; afterwards only the target's name is left, with the new bytes.
TEST(OsTarget, ReplacesTheOldFileOnlyOnCommit) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        TempDir dir;
        const std::string out = dir / "out.ps";
        if (existed) {
            writefile(out, "the old plot");
            // On POSIX this is mode 0640, unlike the 0600 of a usual temporary file and the 0644
            // that a umask of 022 gives a new one, so that the mode found after the commit shows
            // it was carried over.
            fs::permissions(pathof(out), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        const auto before = existed ? fs::status(pathof(out)).permissions() : fs::perms::unknown;
        os::Target t;
        ASSERT_TRUE(os::opentarget(out.c_str(), t));
        EXPECT_FALSE(t.stream);
        if (!t.tempname.empty()) {  // a file of no name has none
            // Just the last part of the name is looked up, in the output's own directory: the
            // hidden file must lie there, since a rename cannot cross file systems.
            EXPECT_TRUE(fs::exists(dir.path() / pathof(t.tempname).filename()));
        }
        const std::string bytes = kTextTraps + randombytes(3 << 20, 2);
        ASSERT_TRUE(os::writeall(t.handle, bytes.data(), bytes.size()));
        // Checked after more than 3 MiB were written and before the commit: a reader of the
        // output's name sees the old plot whole, or no file at all, and never a part of the new
        // one.
        if (existed) {
            EXPECT_TRUE(test::samebytes(readfile(out), "the old plot"));
        } else {
            EXPECT_FALSE(fs::exists(pathof(out)));
        }
        ASSERT_TRUE(os::committarget(t));
        EXPECT_TRUE(test::samebytes(readfile(out), bytes));
        // The hidden name must be gone too, and not just the output be right.
        EXPECT_EQ(listing(dir), std::set<std::string>{"out.ps"});
        if (existed) {
            EXPECT_EQ(fs::status(pathof(out)).permissions(), before);
        }
    }
}

TEST(OsTarget, DiscardLeavesTheOldFileAndNothingElse) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        TempDir dir;
        const std::string out = dir / "out.ps";
        if (existed) writefile(out, "the old plot");
        os::Target t;
        ASSERT_TRUE(os::opentarget(out.c_str(), t));
        ASSERT_TRUE(os::writeall(t.handle, "half a plot", 11));
        os::discardtarget(t);
        // Where there was no old file the directory must end up empty: a discarded new output
        // leaves not even an empty file under its name.
        EXPECT_EQ(listing(dir), existed ? std::set<std::string>{"out.ps"} : std::set<std::string>{});
        if (existed) {
            EXPECT_TRUE(test::samebytes(readfile(out), "the old plot"));
        }
    }
}

// A rename onto the link's own name would put a plain file in its place and leave the old plot in
// plots. So both are checked: the link is still a link, and the file it leads to has the new
// bytes.
TEST(OsTarget, ASymbolicLinkStaysAndItsFileIsReplaced) {
    TempDir dir;
    fs::create_directory(pathof(dir / "plots"));
    writefile(dir / "plots/board.ps", "old");
    if (!test::makesymlink("plots/board.ps", dir / "link.ps")) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    os::Target t;
    ASSERT_TRUE(os::opentarget((dir / "link.ps").c_str(), t));
    ASSERT_TRUE(os::writeall(t.handle, "new", 3));
    ASSERT_TRUE(os::committarget(t));
    EXPECT_TRUE(fs::is_symlink(pathof(dir / "link.ps")));
    EXPECT_TRUE(test::samebytes(readfile(dir / "plots/board.ps"), "new"));
}

// Both must be refused when opened, before a caller has written a plot that the commit could not
// place. The listing shows that a refused open leaves no hidden file behind.
TEST(OsTarget, WhatCannotBeATarget) {
    TempDir dir;
    fs::create_directory(pathof(dir / "dir"));
    os::Target t;
    EXPECT_FALSE(os::opentarget((dir / "nodir/out.ps").c_str(), t));
    EXPECT_FALSE(os::opentarget((dir / "dir").c_str(), t));
    EXPECT_EQ(listing(dir), std::set<std::string>{"dir"});
}

// A device cannot be replaced by a new file, so its target has no temporary name, and the commit
// has nothing to move into place.
TEST(OsTarget, ADeviceIsWrittenInPlace) {
    os::Target t;
    ASSERT_TRUE(os::opentarget(test::kNullDevice, t));
    EXPECT_TRUE(t.stream);
    EXPECT_TRUE(t.tempname.empty());
    ASSERT_TRUE(os::writeall(t.handle, "bytes", 5));
    EXPECT_TRUE(os::committarget(t));
}

TEST(OsTarget, AFullDeviceFailsTheWrite) {
    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
    os::Target t;
    // The device opens normally and refuses the bytes with "no space left", so the failure must
    // come out of writeall, not of the open.
    ASSERT_TRUE(os::opentarget("/dev/full", t));
    EXPECT_FALSE(os::writeall(t.handle, "bytes", 5));
    os::discardtarget(t);
}

// Temporary files: readable and writable, appended whole to a target, gone when closed.
TEST(OsTemp, AppendedWholeAndGoneWhenClosed) {
    TempDir dir;
    const std::string out = dir / "out.ps";
    os::Target t;
    ASSERT_TRUE(os::opentarget(out.c_str(), t));
    // Two are open at once for one target and must not share a file or a position; the different
    // contents below would show it.
    const os::Handle small = os::opentemp(t);
    const os::Handle large = os::opentemp(t);
    ASSERT_NE(small, os::kNoHandle);
    ASSERT_NE(large, os::kNoHandle);
    // 5242883 bytes, 3 more than a whole number of MiB, so a copy made in blocks must also bring
    // over a last short piece.
    const std::string one = kTextTraps, two = randombytes((5 << 20) + 3, 3);
    ASSERT_TRUE(os::writeall(small, one.data(), one.size()));
    ASSERT_TRUE(os::writeall(large, two.data(), two.size()));
    ASSERT_TRUE(os::writeall(t.handle, "head:", 5));
    std::int64_t size = -1;
    // The write left the position of small at its end and nothing seeks back here, so appendfile
    // must start from the beginning of the file by itself. The size it reports is that of the
    // appended file, not of the target.
    ASSERT_TRUE(os::appendfile(t.handle, small, size));
    EXPECT_EQ(size, static_cast<std::int64_t>(one.size()));
    ASSERT_TRUE(os::appendfile(t.handle, large, size));
    EXPECT_EQ(size, static_cast<std::int64_t>(two.size()));
    // Appended a second time, to show that one copy neither uses up the file nor makes the next
    // one start at its end.
    ASSERT_TRUE(os::appendfile(t.handle, small, size));
    // The seek is needed because readall starts at the present position, which the appends do not
    // promise to leave at 0.
    ASSERT_TRUE(os::seek(small, 0));
    EXPECT_TRUE(test::samebytes(readall(small), one)) << "readable too";
    // Closed before the directory is listed: closing is what removes the temporary files, and the
    // listing at the end would show a name left over.
    os::close(small);
    os::close(large);
    ASSERT_TRUE(os::committarget(t));
    EXPECT_TRUE(test::samebytes(readfile(out), "head:" + one + two + one));
    EXPECT_EQ(listing(dir), std::set<std::string>{"out.ps"});
}

// A target written in place has no new file beside it, yet sections can still be held back for it.
// The bytes cannot be read back from the null device, so the reported size of 3 is the evidence of
// the copy.
TEST(OsTemp, AStreamTargetHasOneToo) {
    os::Target t;
    ASSERT_TRUE(os::opentarget(test::kNullDevice, t));
    const os::Handle temp = os::opentemp(t);
    ASSERT_NE(temp, os::kNoHandle);
    ASSERT_TRUE(os::writeall(temp, "abc", 3));
    std::int64_t size = -1;
    EXPECT_TRUE(os::appendfile(t.handle, temp, size));
    EXPECT_EQ(size, 3);
    os::close(temp);
    EXPECT_TRUE(os::committarget(t));
}

// Names are UTF-8, whatever the system's own code page.
TEST(OsNames, NamesBeyondAsciiAndBlanks) {
    TempDir dir;
    // Characters of three bytes and of two, blanks and a percent sign: a name passed through a
    // code page or used as a format string would come out changed.
    const std::string name = "\xe6\x9d\xbf \xc3\xbc 100%.ps";  // 板 ü 100%.ps
    writefile(dir / name, "plot");
    os::Handle h = os::kNoHandle;
    ASSERT_EQ(os::openread((dir / name).c_str(), h), os::Opened::ok);
    EXPECT_EQ(readall(h), "plot");
    os::close(h);
    os::FileId a, b;
    ASSERT_TRUE(os::fileid((dir / name).c_str(), a));
    const std::string out = dir / ("sorted " + name);
    os::Target t;
    ASSERT_TRUE(os::opentarget(out.c_str(), t));
    ASSERT_TRUE(os::writeall(t.handle, "new", 3));
    ASSERT_TRUE(os::committarget(t));
    // The listing reads the names back from the file system, so they must survive the way there
    // and back byte for byte.
    EXPECT_EQ(listing(dir), (std::set<std::string>{name, "sorted " + name}));
    ASSERT_TRUE(os::fileid(out.c_str(), b));
    // Both files still exist here, so their identities cannot be equal through reuse; equal ones
    // would mean that the two names led to one file.
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace varnok
