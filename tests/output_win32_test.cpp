// Where the sorted plot goes, on Windows: a new hidden file that replaces the old output
// only once it is whole, keeping the old one's attributes; a process ended abruptly
// leaves nothing behind; an output that is read-only or a directory is refused before
// anything is written.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "outputs.h"
#include "os/widename_win32.h"
#include "support.h"

namespace varnok {

// The new output is a hidden file beside the old one.
bool outputs::writing(const test::Running& running, const test::TempDir& dir) {
    const auto process = reinterpret_cast<HANDLE>(running.process);
    for (int i = 0; i < 5000; ++i) {
        for (const std::string& name : names(dir)) {
            if (name.starts_with(".VARNOK-new-")) return true;
        }
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return false;  // done already
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

namespace {

namespace fs = std::filesystem;
using namespace outputs;
using os::widen;
using test::ExampleDir;
using test::kFill;
using test::kNofill;
using test::pathof;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

// The names of a directory once the handles of a process that ended are closed.
std::set<std::string> settlednames(const TempDir& dir, const std::set<std::string>& want) {
    std::set<std::string> now = names(dir);
    for (int i = 0; i < 100 && now != want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = names(dir);
    }
    return now;
}

DWORD attributesof(const std::string& path) { return GetFileAttributesW(widen(path).c_str()); }

TEST(Replacing, KeepsTheOldFileUntilTheNewOneIsWholeAndLeavesNothingWhenStopped) {
    // Ended as abruptly as Windows can end a process: no code of VARNOK's runs after it.
    TempDir dir;
    bigpair(dir);
    writefile(dir / kOut, kOld);
    const auto before = names(dir);
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        const auto running = test::startvarnok(dir.path(), {"one.ps", "two.ps", kOut});
        const bool caught = writing(running, dir) &&
                            TerminateProcess(reinterpret_cast<HANDLE>(running.process), 99) != 0;
        const auto run = test::waitvarnok(running);
        if (run.status == 0) {
            writefile(dir / kOut, kOld);  // it was done before it was ended: again
            continue;
        }
        EXPECT_TRUE(caught);
        EXPECT_EQ(run.status, 99) << run.screen;
        stopped = true;
    }
    ASSERT_TRUE(stopped) << "no run could be stopped in the middle";
    EXPECT_EQ(readfile(dir / kOut), kOld);
    EXPECT_EQ(settlednames(dir, before), before);
}

TEST(Replacing, KeepsAttributesAndWhatTheNameIs) {
    ExampleDir dir;
    // A hidden output stays hidden; a new one is not hidden; a hard link keeps the old
    // content under its other name.
    writefile(dir / kOut, kOld);
    ASSERT_TRUE(SetFileAttributesW(widen(dir / kOut).c_str(), FILE_ATTRIBUTE_HIDDEN));
    writefile(dir / "hard.ps", kOld);
    fs::create_hard_link(pathof(dir / "hard.ps"), pathof(dir / "other.ps"));
    for (const std::string& name : {kOut, std::string("hard.ps"), std::string("new.ps")}) {
        const auto run = runvarnok(dir.path(), {kFill, kNofill, name});
        ASSERT_EQ(run.status, 0) << name << run.screen;
        EXPECT_EQ(readfile(dir / name), sorted()) << name;
    }
    EXPECT_NE(attributesof(dir / kOut) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(attributesof(dir / "new.ps") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(readfile(dir / "other.ps"), kOld);
    EXPECT_EQ(names(dir), (std::set<std::string>{kFill, kNofill, kOut, "hard.ps", "new.ps", "other.ps"}));
}

TEST(Replacing, AReadOnlyOutputIsRefusedBeforeAnythingIsWritten) {
    // Windows replaces no read-only file: the run says so at once, not at its end.
    ExampleDir dir;
    writefile(dir / kOut, kOld);
    ASSERT_TRUE(SetFileAttributesW(widen(dir / kOut).c_str(), FILE_ATTRIBUTE_READONLY));
    const auto run = runvarnok(dir.path(), {kFill, kNofill, kOut});
    SetFileAttributesW(widen(dir / kOut).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.screen.ends_with("Cannot write >out.ps< !\nOperation terminated !\n")) << run.screen;
    EXPECT_EQ(run.screen.find("Filtering"), std::string::npos) << run.screen;
    EXPECT_EQ(readfile(dir / kOut), kOld);
    EXPECT_EQ(names(dir), (std::set<std::string>{kFill, kNofill, kOut}));
}

TEST(Streams, StandardOutputOnATerminalIsRefused) {
    GTEST_SKIP() << "VARNOK is started without a console here, so it has none for its standard output";
}

TEST(Streams, AFifoReaderGetsTheWholePlotOrTheRunFails) {
    GTEST_SKIP() << test::unsupported(test::Needs::fifos);
}

}  // namespace
}  // namespace varnok
