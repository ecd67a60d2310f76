// Where the sorted plot goes, on every platform: two runs on one output, an input that
// changes while it is read, and standard output as a stream. What replacing the output
// keeps and what every ending leaves behind is the platform's: output_posix_test.cpp,
// output_win32_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <set>
#include <thread>

#include "outputs.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using namespace outputs;
using test::ExampleDir;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

TEST(Replacing, TwoRunsOnOneOutputEndInOneWholeResult) {
    ExampleDir dir;
    writefile(dir / kOut, kOld);
    for (int round = 0; round < 20; ++round) {
        const auto a = test::startvarnok(dir.path(), {kFill, kNofill, kOut});
        const auto b = test::startvarnok(dir.path(), {kFill, kNofill, kOut});
        EXPECT_EQ(test::waitvarnok(a).status, 0);
        EXPECT_EQ(test::waitvarnok(b).status, 0);
        ASSERT_TRUE(test::samebytes(readfile(dir / kOut), sorted())) << "round " << round;
    }
    EXPECT_EQ(names(dir), (std::set<std::string>{kFill, kNofill, kOut}));
}

// Waits until the clock that stamps files has gone past the stamp of path, so that any
// change of the file from now on gets a later one.
void pastthestampof(const TempDir& dir, const std::string& path) {
    const auto stamped = fs::last_write_time(test::pathof(path));
    for (int i = 0; i < 100000; ++i) {
        writefile(dir / "clock", "tick");
        if (fs::last_write_time(test::pathof(dir / "clock")) > stamped) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fs::remove(test::pathof(dir / "clock"));
}

// Appended to; rewritten in place with its size and modification time as they were.
void appendto(const std::string& path) {
    std::ofstream(test::pathof(path), std::ios::binary | std::ios::app) << "1 2 h\r\n";
}

void rewriteinplace(const std::string& path) {
    const auto mtime = fs::last_write_time(test::pathof(path));
    {
        std::fstream file(test::pathof(path), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(fs::file_size(test::pathof(path)) / 2));
        file << "99999";
    }
    fs::last_write_time(test::pathof(path), mtime);
}

TEST(Replacing, AnInputThatChangesWhileReadFailsTheRun) {
    for (const auto change : {appendto, rewriteinplace}) {
        TempDir dir;
        bigpair(dir);
        writefile(dir / kOut, kOld);
        pastthestampof(dir, dir / "two.ps");
        bool changed = false;
        for (int attempt = 0; attempt < 5 && !changed; ++attempt) {
            const auto running = test::startvarnok(dir.path(), {"one.ps", "two.ps", kOut});
            const bool caught = writing(running, dir);
            if (caught) change(dir / "two.ps");
            const auto run = test::waitvarnok(running);
            if (!caught) continue;
            if (run.status == 0) {
                writefile(dir / kOut, kOld);  // it was done before the change: again
                pastthestampof(dir, dir / "two.ps");
                continue;
            }
            changed = true;
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.screen.ends_with("File >two.ps< changed while it was read !\nOperation terminated !\n"))
                << run.screen;
        }
        ASSERT_TRUE(changed);
        EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kOld));
    }
}

// Standard output and FIFOs are written as one stream, opened once.
TEST(Streams, DashIsStandardOutput) {
    ExampleDir dir;
    auto run = runvarnok(dir.path(), {kFill, kNofill, "-"}, false, dir / "copy.ps");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(test::samebytes(readfile(dir / "copy.ps"), sorted()));
    EXPECT_NE(run.screen.find("File saving as >-<"), std::string::npos) << run.screen;
    // A file named "-" is reached by another name for it.
    run = runvarnok(dir.path(), {kFill, kNofill, "./-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(test::samebytes(readfile(dir / "-"), sorted()));
    // Standard output appending to an input is refused before anything is written.
    const std::string fill = readfile(dir / kFill);
    run = runvarnok(dir.path(), {kFill, kNofill, "-"}, false, dir / kFill);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.screen.ends_with("Outputfile >-< is an inputfile !\nOperation terminated !\n")) << run.screen;
    EXPECT_TRUE(test::samebytes(readfile(dir / kFill), fill));
}

}  // namespace
}  // namespace varnok
