// Test helpers: scratch directories, whole-file reads and writes, and running the
// VARNOK executable in plain mode to get its exit status and the screen it showed.
// Names are UTF-8 on every platform; running VARNOK is the platform's (support_posix.cpp,
// support_win32.cpp), and so is telling which tests it cannot run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnok::test {

// A path from a UTF-8 name, and back: std::filesystem reads a narrow string in the
// ANSI code page on Windows.
std::filesystem::path pathof(const std::string& utf8);
std::string utf8(const std::filesystem::path& path);

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return utf8(path_ / pathof(name)); }

private:
    std::filesystem::path path_;
};

void writefile(const std::string& path, const std::string& bytes);
std::string readfile(const std::string& path);

// Whether two byte strings (outputs of any size) are the same; when not, their sizes and
// hashes and the first difference with a few bytes of each around it, never the whole.
::testing::AssertionResult samebytes(std::string_view got, std::string_view want);

// Turns "\n" into CR LF, for writing plot fixtures as the CAD program does.
std::string dos(const std::string& text);

// The example pair of the project, and the expected results beside the tests.
std::string examplefile(const std::string& name);
std::string expectedfile(const std::string& name);

// The banner and the help as this platform's VARNOK shows them: on Windows the manual is
// VARNOK.TXT.
std::string helpscreen();

inline const std::string kFill = "board-fill.ps";      // the first plot of the example
inline const std::string kNofill = "board-nofill.ps";  // its second plot

// A scratch directory holding the example pair.
struct ExampleDir : TempDir {
    ExampleDir();
};

inline constexpr int kCannotExec = 121;  // status of a child that could not start VARNOK

struct RunResult {
    int status = -1;     // exit status, or 128 + signal number
    std::string screen;  // what the plain-mode screen showed
    std::string output;  // what came on standard output, with Launch::capturestdout
};

// How VARNOK is started, beyond its arguments.
struct Launch {
    bool unprivileged = false;  // as runvarnok's unprivileged
    std::string stdoutpath;     // a file standard output is appended to; "" for the null device
    bool capturestdout = false; // standard output through a pipe into RunResult::output
    bool errortooutput = false; // standard error goes where standard output goes (2>&1), the screen too
    std::string stdinpath;      // a file (or FIFO) standard input reads; "" for the null device
    std::vector<int> closed;    // standard streams (0, 1, 2) closed when it starts
    std::vector<std::pair<std::string, std::string>> env;  // added to its environment
};

// Runs VARNOK with the arguments in directory dir, without a terminal (TERM=dumb; on
// Windows, without a console); when unprivileged is set and the tests run as root, as
// the user nobody, whom permissions hold. Standard output goes to the null device, or is
// appended to the file stdoutpath.
RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged = false, const std::string& stdoutpath = "");

// Starts VARNOK as runvarnok does, without waiting for it; waitvarnok collects it.
struct Running {
    int pid = -1;
    std::intptr_t process = -1;  // what is waited for: the pid, or on Windows a process handle
    std::intptr_t screen = -1;   // the reading end of its standard error
    std::intptr_t output = -1;   // the reading end of its standard output, when captured
    unsigned long starterror = 0;  // why it could not be started: the system's error code
};
Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged = false, const std::string& stdoutpath = "");
Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch);
RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch);
RunResult waitvarnok(Running running);

// The environment under which VARNOK finds no files without a name (O_TMPFILE), as on a
// file system that lacks them, and so names its new output .VARNOK-new-XXXXXX; empty where
// that is the only way anyway (Windows).
std::vector<std::pair<std::string, std::string>> withoutunnamedfiles();

// The platform's null device, as a file name.
extern const char* const kNullDevice;

// What a test may need that not every platform has.
enum class Needs {
    fifos,        // named pipes in the file system
    fulldevice,   // a device whose every write fails as a full disk does (/dev/full)
    anotheruser,  // running VARNOK as a user whom the file permissions hold back
    standardnames,  // names for the process's own descriptors (/dev/stdout, /dev/fd/1)
    readerror,    // a regular file whose reads fail (/proc/self/mem)
    othersfiles,  // sticky directories, and files and links of another user made there (root)
    faults,       // a library that injects faults into VARNOK's file calls (LD_PRELOAD)
    memorylimit,  // the fault library's limit of the address space, which the program alone fills
};
// Why this platform cannot run a test that needs it; nullptr when it can.
const char* unsupported(Needs what);

// Makes a FIFO (where unsupported(Needs::fifos) is nullptr).
bool makefifo(const std::string& path);

// A reader of a FIFO that holds it open from before VARNOK starts (which opens it without
// waiting), takes up to `bytes` of what comes and leaves; where there are FIFOs.
struct FifoReader {
    int pid = -1;
    int stop = -1;  // closed by waitfiforeader: VARNOK has ended, nothing more will come
};
FifoReader startfiforeader(const std::string& path, std::size_t bytes);
// Called once VARNOK has ended: the reader takes what is left in the FIFO and ends (at
// once, also when VARNOK never wrote); empty when it got its bytes, else why not.
std::string waitfiforeader(FifoReader reader);

// Makes link a symbolic link to target; false where the system makes none.
bool makesymlink(const std::string& target, const std::string& link);

// Gives a file, or a symbolic link itself, to another user (nobody), where
// unsupported(Needs::othersfiles) is nullptr.
bool givetoanother(const std::string& path);

// The environment that loads the fault library with one fault asked for (faults_preload.cpp),
// on top of more, which may load a library of its own.
std::vector<std::pair<std::string, std::string>> withfault(
    const std::string& fault, std::vector<std::pair<std::string, std::string>> more = {});

}  // namespace varnok::test
