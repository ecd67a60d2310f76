// Test helpers.
#include "support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varnok::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnok-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission that a test took away, so that all can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void writefile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string examplefile(const std::string& name) {
    return std::string(VARNOK_SOURCE_DIR) + "/examples/" + name;
}

std::string expectedfile(const std::string& name) {
    return std::string(VARNOK_SOURCE_DIR) + "/tests/expected/" + name;
}

ExampleDir::ExampleDir() {
    std::filesystem::copy_file(examplefile(kFill), *this / kFill);
    std::filesystem::copy_file(examplefile(kNofill), *this / kNofill);
}

Running startvarnok(const std::string& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    const bool dropprivileges = unprivileged && ::geteuid() == 0;
    if (dropprivileges) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    }
    int pipefd[2];
    if (::pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        const int out = stdoutpath.empty() ? devnull
                                           : ::open(stdoutpath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(pipefd[1], STDERR_FILENO);
        constexpr uid_t kNobody = 65534;
        if (dropprivileges && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(122);
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::setenv("TERM", "dumb", 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VARNOK_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VARNOK_BINARY, argv.data());
        ::_exit(kCannotExec);
    }
    ::close(pipefd[1]);
    return {pid, pipefd[0]};
}

RunResult waitvarnok(Running running) {
    RunResult result;
    char buf[4096];
    for (ssize_t n; (n = ::read(running.screenfd, buf, sizeof buf)) > 0;) {
        result.screen.append(buf, static_cast<std::size_t>(n));
    }
    ::close(running.screenfd);
    int wstatus = 0;
    ::waitpid(running.pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

RunResult runvarnok(const std::string& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    return waitvarnok(startvarnok(dir, args, unprivileged, stdoutpath));
}

}  // namespace varnok::test
