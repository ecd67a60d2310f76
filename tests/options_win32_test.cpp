// How the options tests run VARNOK on Windows: without a console, standard output in a
// file; a text there has the CR LF line ends of a Windows text.
#include <string>
#include <vector>

#include "optioncases.h"
#include "support.h"

namespace varnok::test {

std::string asstdout(const std::string& text) { return dos(text); }

const char* noterminal() {
    return "VARNOK is started without a console here: what /? draws on one is held by the tmux "
           "test of VARNOK.exe under wine";
}

OptionRun runoption(const std::string& dir, const std::vector<std::string>& args, const char* stdoutpath,
                    bool) {
    const std::string out = stdoutpath ? std::string(stdoutpath) : utf8(pathof(dir) / "stdout.txt");
    const RunResult run = runvarnok(pathof(dir), args, false, out);
    OptionRun result{run.status, readfile(out), run.screen, ""};
    std::filesystem::remove(pathof(out));
    return result;
}

}  // namespace varnok::test
