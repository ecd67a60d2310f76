// Test helpers: scratch directories, whole-file reads and writes, and running the
// VARNOK executable in plain mode to get its exit status and the screen it showed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varnok::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void writefile(const std::string& path, const std::string& bytes);
std::string readfile(const std::string& path);

// Turns "\n" into CR LF, for writing plot fixtures as the CAD program does.
std::string dos(const std::string& text);

// The example pair of the project, and the expected results beside the tests.
std::string examplefile(const std::string& name);
std::string expectedfile(const std::string& name);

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
};

// Runs VARNOK with the arguments in directory dir, without a terminal (TERM=dumb); when
// unprivileged is set and the tests run as root, as the user nobody, whom permissions hold.
// Standard output goes to /dev/null, or is appended to the file stdoutpath.
RunResult runvarnok(const std::string& dir, const std::vector<std::string>& args,
                    bool unprivileged = false, const std::string& stdoutpath = "");

// Starts VARNOK as runvarnok does, without waiting for it; waitvarnok collects it.
struct Running {
    int pid = -1;
    int screenfd = -1;
};
Running startvarnok(const std::string& dir, const std::vector<std::string>& args,
                    bool unprivileged = false, const std::string& stdoutpath = "");
RunResult waitvarnok(Running running);

}  // namespace varnok::test
