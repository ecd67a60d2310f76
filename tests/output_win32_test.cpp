// Where the sorted plot goes, on Windows: a new hidden file that replaces the old output
// only once it is whole, keeping the old one's attributes; a process ended abruptly
// leaves nothing behind; an output that is read-only, held open by another program or a
// directory is refused before anything is written.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "outputs.h"
#include "os/error.h"
#include "os/widename_win32.h"
#include "support.h"

namespace varnok {

// The new output is a hidden file beside the old one, and the run is writing it once it
// holds bytes. Not before: between the file's creation and its marking for deletion (two
// calls, as Windows creates no file so marked that can be kept later) an abrupt end leaves
// it behind, empty.
bool outputs::writing(const test::Running& running, const test::TempDir& dir) {
    const auto process = reinterpret_cast<HANDLE>(running.process);
    for (int i = 0; i < 5000; ++i) {
        for (const std::string& name : names(dir)) {
            std::error_code error;
            if (name.starts_with(".VARNOK-new-") && std::filesystem::file_size(dir.path() / name, error) > 0 && !error) {
                return true;
            }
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

// The names of a directory once the handles of a process that ended are closed: under
// wine a file marked for deletion is still listed for a while after the process's end, up
// to a second and longer on a busy machine.
std::set<std::string> settlednames(const TempDir& dir, const std::set<std::string>& want) {
    std::set<std::string> now = names(dir);
    for (int i = 0; i < 3000 && now != want; ++i) {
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
    EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kOld));
    const auto left = settlednames(dir, before);
    EXPECT_EQ(left, before);
    for (const std::string& name : left) {
        if (!before.contains(name)) ADD_FAILURE() << name << " left, of " << fs::file_size(pathof(dir / name)) << " bytes";
    }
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
        EXPECT_TRUE(test::samebytes(readfile(dir / name), sorted())) << name;
    }
    EXPECT_NE(attributesof(dir / kOut) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(attributesof(dir / "new.ps") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_TRUE(test::samebytes(readfile(dir / "other.ps"), kOld));
    EXPECT_EQ(names(dir), (std::set<std::string>{kFill, kNofill, kOut, "hard.ps", "new.ps", "other.ps"}));
}

TEST(Replacing, AnOutputThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten) {
    // Windows replaces no read-only file, nor one that another program holds open without
    // sharing its deletion (here one that shares reading and writing): the run says so at
    // once, not after the whole sort.
    const struct {
        const char* what;
        HANDLE (*hold)(const std::wstring& name);  // keeps the output from being replaced
        void (*release)(const std::wstring& name, HANDLE held);
        DWORD reason;  // the system's error, said below the message
    } cases[] = {
        {"read-only",
         [](const std::wstring& name) {
             SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY);
             return INVALID_HANDLE_VALUE;
         },
         [](const std::wstring& name, HANDLE) { SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL); },
         ERROR_ACCESS_DENIED},
        {"held open",
         [](const std::wstring& name) {
             return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
         },
         [](const std::wstring&, HANDLE held) { CloseHandle(held); }, ERROR_SHARING_VIOLATION},
    };
    for (const auto& c : cases) {
        ExampleDir dir;
        writefile(dir / kOut, kOld);
        const std::wstring name = widen(dir / kOut);
        const HANDLE held = c.hold(name);
        const auto run = runvarnok(dir.path(), {kFill, kNofill, kOut});
        c.release(name, held);
        EXPECT_EQ(run.status, 1) << c.what;
        const std::string reason = os::errortext(static_cast<int>(c.reason));
        EXPECT_TRUE(run.screen.ends_with("Cannot write >out.ps< !\n" + reason + "\nOperation terminated !\n"))
            << c.what << run.screen;
        EXPECT_EQ(run.screen.find("Filtering"), std::string::npos) << c.what << run.screen;
        EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kOld)) << c.what;
        EXPECT_EQ(settlednames(dir, {kFill, kNofill, kOut}), (std::set<std::string>{kFill, kNofill, kOut})) << c.what;
    }
}

TEST(Streams, StandardOutputOnATerminalIsRefused) {
    GTEST_SKIP() << "VARNOK is started without a console here, so it has none for its standard output";
}

TEST(Streams, AFifoReaderGetsTheWholePlotOrTheRunFails) {
    GTEST_SKIP() << test::unsupported(test::Needs::fifos);
}

}  // namespace
}  // namespace varnok
