// Test helpers on Windows: VARNOK started with CreateProcessW and without a console, so
// that it writes the plain screen to its standard error, which comes back through a pipe.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "os/widename_win32.h"
#include "support.h"

namespace varnok::test {

using os::widen;

const char* const kNullDevice = "NUL";

const char* unsupported(Needs what) {
    switch (what) {
        case Needs::fifos:
            return "Windows has no FIFOs in the file system";
        case Needs::fulldevice:
            return "Windows has no device that fails every write as a full disk (/dev/full)";
        case Needs::anotheruser:
            return "the tests do not run VARNOK as another Windows user, whom permissions hold back";
        case Needs::standardnames:
            return "Windows has no names for a process's own handles (/dev/stdout)";
        case Needs::readerror:
            return "Windows has no regular file whose reads fail (/proc/self/mem)";
        case Needs::othersfiles:
            return "Windows has no sticky directories, and the tests make no files of another user";
        case Needs::faults:
        case Needs::memorylimit:
            return "the fault library is loaded with LD_PRELOAD, which Windows has not";
    }
    return nullptr;
}

bool makefifo(const std::string&) { return false; }

bool givetoanother(const std::string&) { return false; }

std::vector<std::pair<std::string, std::string>> withfault(const std::string&,
                                                           std::vector<std::pair<std::string, std::string>> more) {
    return more;
}

FifoReader startfiforeader(const std::string&, std::size_t) { return {}; }

std::string waitfiforeader(FifoReader) { return "Windows has no FIFOs in the file system"; }

std::vector<std::pair<std::string, std::string>> withoutunnamedfiles() { return {}; }

bool makesymlink(const std::string& target, const std::string& link) {
    // Without the privilege for links, as developer mode allows it; wine says it made the
    // link and makes none, so the link is looked for.
    constexpr DWORD kUnprivileged = 0x2;
    CreateSymbolicLinkW(widen(link).c_str(), widen(target).c_str(), kUnprivileged);
    return GetFileAttributesW(widen(link).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

constexpr int kStartAttempts = 10;

// One argument as the C runtime's parsing of a command line gives it back.
void appendquoted(std::wstring& line, const std::wstring& arg) {
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

}  // namespace

// The handle a standard stream of VARNOK gets: none when the launch closes it.
static HANDLE given(const Launch& launch, int stream, HANDLE h) {
    for (int closed : launch.closed) {
        if (closed == stream) return nullptr;
    }
    return h;
}

Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch) {
    const std::wstring program = widen(VARNOK_BINARY);
    std::wstring line;
    appendquoted(line, program);
    for (const std::string& arg : args) {
        line += L' ';
        appendquoted(line, widen(arg));
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readend = nullptr, writeend = nullptr;
    if (!CreatePipe(&readend, &writeend, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(readend, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE out = launch.stdoutpath.empty()
                           ? nul
                           : CreateFileW(widen(launch.stdoutpath).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE in = launch.stdinpath.empty()
                          ? nul
                          : CreateFileW(widen(launch.stdinpath).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = given(launch, 0, in);
    startup.hStdOutput = given(launch, 1, out);
    startup.hStdError = given(launch, 2, launch.errortooutput ? out : writeend);
    // The environment: this process's, with the launch's settings on top.
    for (const auto& [name, value] : launch.env) SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str());
    PROCESS_INFORMATION process{};
    // No console: VARNOK writes its plain screen to standard error. Under wine a start
    // now and then fails while the machine is busy: it is tried again.
    bool started = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
        if (attempt > 0) Sleep(static_cast<DWORD>(20 * attempt));
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                 dir.wstring().c_str(), &startup, &process) != 0;
        if (!started) error = GetLastError();
    }
    for (const auto& entry : launch.env) SetEnvironmentVariableW(widen(entry.first).c_str(), nullptr);
    CloseHandle(writeend);
    if (out != nul && out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (in != nul && in != INVALID_HANDLE_VALUE) CloseHandle(in);
    CloseHandle(nul);
    Running running;
    if (!started) {
        CloseHandle(readend);
        running.starterror = error;
        return running;
    }
    CloseHandle(process.hThread);
    running.pid = static_cast<int>(process.dwProcessId);
    running.process = reinterpret_cast<std::intptr_t>(process.hProcess);
    running.screen = reinterpret_cast<std::intptr_t>(readend);
    return running;
}

Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, bool unprivileged,
                    const std::string& stdoutpath) {
    Launch launch;
    launch.unprivileged = unprivileged;
    launch.stdoutpath = stdoutpath;
    return startvarnok(dir, args, launch);
}

RunResult waitvarnok(Running running) {
    RunResult result;
    if (running.process == -1) {
        result.status = kCannotExec;
        result.screen = "CreateProcessW failed, error " + std::to_string(running.starterror);
        return result;
    }
    const auto screen = reinterpret_cast<HANDLE>(running.screen);
    const auto process = reinterpret_cast<HANDLE>(running.process);
    char buf[4096];
    std::string text;
    for (DWORD n = 0; ReadFile(screen, buf, sizeof buf, &n, nullptr) && n > 0;) text.append(buf, n);
    CloseHandle(screen);
    // The screen's lines end in CR LF on Windows, read here as "\n"; a bare LF shows, so
    // that every test of the screen fails on it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result.screen += "<bare LF>";
        result.screen += text[i];
    }
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    result.status = static_cast<int>(code);
    return result;
}

RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    return waitvarnok(startvarnok(dir, args, unprivileged, stdoutpath));
}

RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch) {
    return waitvarnok(startvarnok(dir, args, launch));
}

}  // namespace varnok::test
