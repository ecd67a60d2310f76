// The file calls of file.h on Windows: CreateFileW with the UTF-8 names widened (long ones
// in the \\?\ form), binary handles with 64-bit offsets, identity by volume serial number
// and file index, the new output as a hidden file beside the old one that MoveFileExW puts
// in its place, and temporary files that the system deletes when they are closed. The new
// output is marked for deletion as well, from the moment after its creation until it is
// whole, so that no ending of the process, however abrupt, leaves it behind (but one in
// that moment, which leaves it empty). Texts for a person get CR LF line ends.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "os/cleanup.h"
#include "os/file.h"
#include "os/widename_win32.h"

namespace varnok::os {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kChunk = std::size_t{1} << 30;  // at most this much per ReadFile or WriteFile

HANDLE native(Handle h) { return reinterpret_cast<HANDLE>(h); }

Handle wrap(HANDLE h) {
    return h == INVALID_HANDLE_VALUE || h == nullptr ? kNoHandle : reinterpret_cast<Handle>(h);
}

DWORD attributes(const std::wstring& name) { return GetFileAttributesW(name.c_str()); }

bool isdirectory(const std::wstring& name) {
    const DWORD a = attributes(name);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool idof(HANDLE h, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}

// The name up to and including its last separator: where a file beside it is named.
std::wstring directoryof(const std::wstring& name) {
    const std::size_t at = name.find_last_of(L"\\/:");
    return at == std::wstring::npos ? std::wstring() : name.substr(0, at + 1);
}

// A hidden file of a new name in directory, for reading and writing: VARNOK's by its
// name, unique by the process and a counter, tried again while a name is taken.
HANDLE createnew(const std::wstring& directory, DWORD flags, DWORD share, std::wstring& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t base[64];
        std::swprintf(base, std::size(base), L".VARNOK-new-%lu-%u", GetCurrentProcessId(),
                      counter.fetch_add(1) ^ (GetTickCount() << 12));
        name = systemname(directory + base);
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | flags, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    name.clear();
    return INVALID_HANDLE_VALUE;
}

// Whether the system deletes the file when its last handle is closed.
bool deleteonclose(HANDLE h, bool yes) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = yes;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The new output's name while it may be left behind (between being kept and taking the
// old one's place), for the cleanup on Ctrl-C: a fixed buffer, as that runs on a thread
// of its own while the program goes on.
wchar_t g_pending[32768];
std::atomic<bool> g_haspending{false};

void removepending() {
    if (g_haspending.load()) DeleteFileW(g_pending);
}

void setpending(const std::wstring& name) {
    g_haspending.store(false);
    if (name.size() >= std::size(g_pending)) return;
    std::wmemcpy(g_pending, name.c_str(), name.size() + 1);
    g_haspending.store(true);
    setsignalcleanup(removepending);
}

// Puts file in the place of target, the move on the disk when it returns. A file that
// another program has open, as a virus scanner or a second run that replaces it too may
// have for a moment, cannot be replaced: tried again for about a second.
bool replace(const std::wstring& file, const std::wstring& target) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExW(file.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
        Sleep(20);
    }
    return false;
}

// Whether an existing file can be replaced: replacing it needs DELETE access, which a
// program that holds it open without sharing deletion denies, as do its permissions.
// Asked before anything is written, so that such a holder stops the run at once.
bool replaceable(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// The file that a symbolic link (or any reparse point) at the end of name leads to.
std::wstring finalpath(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
}

// Whether the standard handle `which` is a file on disk, the one of id named.
bool isstandardfile(DWORD which, const FileId& named) {
    const HANDLE own = GetStdHandle(which);
    FileId id;
    return own != nullptr && own != INVALID_HANDLE_VALUE && GetFileType(own) == FILE_TYPE_DISK && idof(own, id) &&
           id == named;
}

// The id of the file on disk that name stands for; false for anything else.
bool diskfileid(const std::wstring& name, FileId& id) {
    const HANDLE h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileType(h) == FILE_TYPE_DISK && idof(h, id);
    CloseHandle(h);
    return known;
}

// Standard output when it is a file on disk and the file that name stands for: the target
// is then that handle.
HANDLE standardfor(const std::wstring& name) {
    FileId named;
    if (!diskfileid(name, named) || !isstandardfile(STD_OUTPUT_HANDLE, named)) return INVALID_HANDLE_VALUE;
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool isconsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Whether the file on disk of id is the one standard error writes to or standard input
// reads.
Clash clashof(const FileId& id) {
    if (isstandardfile(STD_ERROR_HANDLE, id)) return Clash::standarderror;
    if (isstandardfile(STD_INPUT_HANDLE, id)) return Clash::standardinput;
    return Clash::none;
}

bool isstandard(HANDLE h) {
    return h == GetStdHandle(STD_OUTPUT_HANDLE) || h == GetStdHandle(STD_ERROR_HANDLE);
}

// An existing output in a folder that takes no new file, written in place: emptied now,
// so a run that fails from here on does not keep its old content.
bool openinplace(const std::wstring& path, Target& t) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    t.handle = wrap(h);
    t.stream = true;
    t.path = narrow(path);
    return true;
}

}  // namespace

Opened openread(const char* path, Handle& h) {
    h = kNoHandle;
    const std::wstring name = systemname(path);
    const HANDLE f = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A directory does not open as a file at all: it is refused as no regular file.
        if (isdirectory(name)) return Opened::notregular;
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_PATHNAME:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
            case ERROR_BAD_NET_NAME:
            case ERROR_DIRECTORY:
                return Opened::missing;
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return Opened::denied;
            default:
                return Opened::failed;
        }
    }
    // The null device, the console, a pipe: nothing to seek in or to measure.
    if (GetFileType(f) != FILE_TYPE_DISK) {
        CloseHandle(f);
        return Opened::notregular;
    }
    h = wrap(f);
    return Opened::ok;
}

bool stamp(Handle h, Stamp& s) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(native(h), &info) ||
        !GetFileInformationByHandleEx(native(h), FileBasicInfo, &basic, sizeof basic)) {
        return false;
    }
    s.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                info.ftLastWriteTime.dwLowDateTime;
    s.mtime = static_cast<std::int64_t>(ticks * 100);  // 100 ns units since 1601
    s.ctime = basic.ChangeTime.QuadPart * 100;
    return true;
}

std::int64_t readsome(Handle h, char* buf, std::size_t n) {
    DWORD got = 0;
    if (ReadFile(native(h), buf, static_cast<DWORD>(std::min(n, kChunk)), &got, nullptr)) return got;
    // A pipe whose writer has gone has ended.
    return GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

bool seek(Handle h, std::int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return offset >= 0 && SetFilePointerEx(native(h), to, nullptr, FILE_BEGIN) != 0;
}

bool readat(Handle h, std::int64_t offset, char* buf, std::size_t n) {
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(native(h), buf, static_cast<DWORD>(std::min(n, kChunk)), &got, &at) || got == 0) return false;
        buf += got;
        n -= got;
        offset += got;
    }
    return true;
}

bool writeall(Handle h, const char* data, std::size_t n) {
    while (n > 0) {
        DWORD put = 0;
        if (!WriteFile(native(h), data, static_cast<DWORD>(std::min(n, kChunk)), &put, nullptr) ||
            put == 0) {
            return false;
        }
        data += put;
        n -= put;
    }
    return true;
}

bool writetext(Handle h, std::string_view text) {
    // In pieces through a fixed buffer, whatever the text's length.
    char buf[4096];
    std::size_t used = 0;
    for (const char c : text) {
        if (used + 2 > sizeof buf) {
            if (!writeall(h, buf, used)) return false;
            used = 0;
        }
        if (c == '\n') buf[used++] = '\r';
        buf[used++] = c;
    }
    return writeall(h, buf, used);
}

void close(Handle h) {
    if (h != kNoHandle) CloseHandle(native(h));
}

bool fileid(const char* path, FileId& id) {
    // Backup semantics open directories too; symbolic links are followed.
    const HANDLE h = CreateFileW(systemname(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = idof(h, id);
    CloseHandle(h);
    return known;
}

bool fileid(Handle h, FileId& id) { return idof(native(h), id); }

// Windows gives a new file no handle value of a standard one: nothing to keep free.
void openstandard() {}

Handle standardoutput() { return wrap(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle standarderror() { return wrap(GetStdHandle(STD_ERROR_HANDLE)); }

bool isterminal(Handle h) {
    DWORD mode = 0;
    return h != kNoHandle && GetConsoleMode(native(h), &mode) != 0;
}

Clash outputclash(const char* name) {
    const std::wstring wname = systemname(name);
    FileId id;
    if (diskfileid(wname, id)) return clashof(id);
    // A console by any name (CON, CONOUT$); the null device is none.
    const HANDLE h = CreateFileW(wname.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) return Clash::none;
    const bool console = isconsole(h);
    CloseHandle(h);
    return console ? Clash::terminal : Clash::none;
}

Clash standardoutputclash() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (isconsole(out)) return Clash::terminal;
    FileId id;
    if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_DISK || !idof(out, id)) {
        return Clash::none;
    }
    return isstandardfile(STD_ERROR_HANDLE, id) ? Clash::standarderror : Clash::none;
}

bool opentarget(const char* name, Target& t) {
    t = Target{};
    const std::wstring wname = systemname(name);
    std::wstring path = wname;
    // Windows replaces no read-only file: refused now, not once the whole plot is written,
    // with the error that replacing it gives.
    const DWORD a = attributes(wname);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The file that standard output or error is redirected to is written through it.
    if (const HANDLE standard = standardfor(wname); standard != INVALID_HANDLE_VALUE) {
        t.handle = wrap(standard);
        t.stream = true;
        t.path = name;
        return true;
    }
    // Opened for writing first: a device or pipe is written in place, and an existing file
    // that this user may not write, that another program holds locked or that is a
    // directory is refused as well.
    const HANDLE there = CreateFileW(wname.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool existing = there != INVALID_HANDLE_VALUE;
    if (existing) {
        if (GetFileType(there) != FILE_TYPE_DISK) {
            t.handle = wrap(there);
            t.stream = true;
            t.path = name;
            return true;
        }
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            path = finalpath(there);
        }
        CloseHandle(there);
        if (path.empty()) return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    // Others may read the new file, and the cleanup on Ctrl-C may delete it while it is open.
    std::wstring tempname;
    const HANDLE h = createnew(directoryof(path), 0, FILE_SHARE_READ | FILE_SHARE_DELETE, tempname);
    if (h == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_ACCESS_DENIED && a != INVALID_FILE_ATTRIBUTES && openinplace(path, t);
    }
    if (!deleteonclose(h, true) || (existing && !replaceable(path))) {
        const DWORD error = GetLastError();  // the reason, not the cleanup's
        CloseHandle(h);
        DeleteFileW(tempname.c_str());
        SetLastError(error);
        return false;
    }
    t.handle = wrap(h);
    t.path = narrow(path);
    t.tempname = narrow(tempname);
    return true;
}

bool standardtarget(Target& t) {
    t = Target{};
    t.handle = standardoutput();
    t.stream = true;
    t.path = "-";
    return t.handle != kNoHandle;
}

bool committarget(Target& t) {
    if (t.handle == kNoHandle) return false;
    const HANDLE h = native(t.handle);
    t.handle = kNoHandle;
    if (t.stream) {
        // A file on disk is on the disk before "done" is said; a pipe or device has nothing
        // to flush, nor has a handle that may only append (a redirection's, at times).
        const bool flushed = GetFileType(h) != FILE_TYPE_DISK || FlushFileBuffers(h) != 0 ||
                             GetLastError() == ERROR_ACCESS_DENIED;
        return (isstandard(h) || CloseHandle(h) != 0) && flushed;
    }
    const std::wstring tempname = widen(t.tempname), path = widen(t.path);
    setpending(tempname);
    // On the disk before it takes the old one's place, and the rename written through.
    bool ok = FlushFileBuffers(h) != 0;
    ok = deleteonclose(h, false) && ok;
    ok = CloseHandle(h) != 0 && ok;
    // The old file's attributes (hidden, system, archive) go to the new one; a new output
    // is no hidden file.
    const DWORD old = attributes(path);
    const DWORD keep = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = old == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_ARCHIVE : (old & keep);
    ok = ok && SetFileAttributesW(tempname.c_str(), now ? now : FILE_ATTRIBUTE_NORMAL) != 0;
    ok = ok && replace(tempname, path);
    if (!ok) DeleteFileW(tempname.c_str());
    g_haspending.store(false);
    t.tempname.clear();
    return ok;
}

bool flushtarget(const Target& t) {
    const HANDLE h = native(t.handle);
    return GetFileType(h) != FILE_TYPE_DISK || FlushFileBuffers(h) != 0 ||
           (t.stream && GetLastError() == ERROR_ACCESS_DENIED);
}

void discardtarget(Target& t) {
    // The new file goes with its handle.
    if (t.handle != kNoHandle && !isstandard(native(t.handle))) close(t.handle);
    t.handle = kNoHandle;
    t.tempname.clear();
}

std::string tempdirectory(const Target& t) {
    if (!t.stream) return narrow(directoryof(widen(t.path)));
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buf)), buf);
    return n == 0 || n > MAX_PATH ? std::string() : narrow(std::wstring(buf, n));
}

Handle opentemp(const Target& t) {
    const std::string directory = tempdirectory(t);
    if (t.stream && directory.empty()) return kNoHandle;
    std::wstring name;
    return wrap(createnew(widen(directory), FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, 0, name));
}

// The system keeps what it caches of a file it is told nothing about.
void dropcached(const std::string&) {}

// Windows has no call that starts writing a range back without waiting for it.
void startwriteback(Handle, std::int64_t, std::int64_t) {}

}  // namespace varnok::os
