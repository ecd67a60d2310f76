// The console's platform side on Windows: the screen model drawn on the console's screen
// buffer with the classic console calls (cells written where they stand, the cursor set),
// standard error for the plain screen, and a console control handler that, on Ctrl-C,
// Ctrl-Break and close, gives the console back its colours, cursor and code page (or
// writes out the plain screen) and ends the program as the system would.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"
#include "os/cleanup.h"
#include "os/widename_win32.h"

namespace varnok {

namespace {

struct Console {
    HANDLE out = INVALID_HANDLE_VALUE;  // CONOUT$, the active screen buffer
    COORD origin{};                     // the window's top left cell in the buffer
    WORD startattr = 0x07;              // the console's attribute at start: kDefaultAttr
    CONSOLE_CURSOR_INFO startcursor{};
    UINT startcodepage = 0;
    bool colour = true;
    std::vector<Cell> shown;  // what the console shows now
    int showncursor = -1;     // cursor shape shown now, -1 unknown
    int shownx = 0, showny = 0;
};

std::optional<Console> g_console;
// Held while the console is drawn on or given back: the control handler runs on a thread
// of its own, and once it has the console, no frame of the main thread comes after.
SRWLOCK g_lock = SRWLOCK_INIT;
// Held while the screen model changes: the handler waits for the change to be over, and
// no change comes after.
SRWLOCK g_changelock = SRWLOCK_INIT;
const Screen* g_plain = nullptr;   // the screen of a plain run, written out on Ctrl-C
std::atomic<bool> g_ending{false};  // the cleanup hook has run

WORD consoleattr(const Console& c, Attr a) {
    if (!c.colour || (a & kDefaultAttr) != 0) return c.startattr;
    // The console cannot blink (its bit 7 is a bright background): blinking shows steady.
    return static_cast<WORD>((c.startattr & 0xF0) | (a & 0x0F));
}

// Blank cells look alike whatever their foreground, since the background is never set.
bool looksame(const Console& c, const Cell& a, const Cell& b) {
    return a.ch == b.ch && std::equal(std::begin(a.marks), std::end(a.marks), std::begin(b.marks)) &&
           (isblank(a) || consoleattr(c, a.attr) == consoleattr(c, b.attr));
}

COORD at(const Console& c, int col, int row) {
    return {static_cast<SHORT>(c.origin.X + col - 1), static_cast<SHORT>(c.origin.Y + row - 1)};
}

void clearshown(Console& c, const Screen& s) {
    DWORD done = 0;
    for (int row = 1; row <= s.height; ++row) {
        FillConsoleOutputCharacterW(c.out, L' ', static_cast<DWORD>(s.width), at(c, 1, row), &done);
        FillConsoleOutputAttribute(c.out, c.startattr, static_cast<DWORD>(s.width), at(c, 1, row), &done);
    }
    c.shown.assign(s.cells.size(), Cell{});
}

// Writes the cells of each row from the first that differs to the last that does.
void drawcells(Console& c, const Screen& s) {
    std::wstring text;
    std::vector<WORD> attrs;
    for (int row = 1; row <= s.height; ++row) {
        int first = 0, last = 0;
        for (int col = 1; col <= s.width; ++col) {
            const auto i = static_cast<std::size_t>((row - 1) * s.width + (col - 1));
            if (looksame(c, s.cells[i], c.shown[i])) continue;
            if (first == 0) first = col;
            last = col;
        }
        if (first == 0) continue;
        text.clear();
        attrs.clear();
        for (int col = first; col <= last; ++col) {
            const auto i = static_cast<std::size_t>((row - 1) * s.width + (col - 1));
            // The console gives a wide character both its cells, and a mark its own.
            // A character beyond U+FFFF (an emoji) goes as its surrogate pair, in the two
            // cells the screen gives it as a wide character: a console that knows such
            // characters (Windows Terminal, the console of Windows 10 and later) shows it as
            // the one character it is; others, wine's among them, show two replacement
            // marks there.
            cellchars(s.cells[i], [&text](char32_t ch) { os::appendutf16(text, ch); });
            attrs.push_back(consoleattr(c, s.cells[i].attr));
            c.shown[i] = s.cells[i];
        }
        DWORD done = 0;
        WriteConsoleOutputCharacterW(c.out, text.data(), static_cast<DWORD>(text.size()), at(c, first, row), &done);
        WriteConsoleOutputAttribute(c.out, attrs.data(), static_cast<DWORD>(attrs.size()), at(c, first, row), &done);
    }
}

void setcursor(Console& c, const Screen& s) {
    if (s.x != c.shownx || s.y != c.showny) {
        SetConsoleCursorPosition(c.out, at(c, s.x, s.y));
        c.shownx = s.x;
        c.showny = s.y;
    }
    if (s.cursortype != c.showncursor) {
        CONSOLE_CURSOR_INFO info = c.startcursor;
        info.bVisible = s.cursortype != 0;
        SetConsoleCursorInfo(c.out, &info);
        c.showncursor = s.cursortype;
    }
}

// Colours, cursor and output code page as they were before the run. The cell under the
// cursor, where whatever comes next writes, is drawn once more in the start attribute: a
// console on a terminal (wine's) sends an attribute only with a cell it draws, and would
// leave the terminal in the colour of the last one.
void giveback(Console& c) {
    SetConsoleTextAttribute(c.out, c.startattr);
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (GetConsoleScreenBufferInfo(c.out, &now)) {
        DWORD done = 0;
        FillConsoleOutputAttribute(c.out, c.startattr, 1, now.dwCursorPosition, &done);
    }
    CONSOLE_CURSOR_INFO info = c.startcursor;
    info.bVisible = TRUE;
    SetConsoleCursorInfo(c.out, &info);
    SetConsoleOutputCP(c.startcodepage);
}

BOOL WINAPI onconsolecontrol(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    if (!g_ending.exchange(true)) os::runsignalcleanup();
    // Both kept until the end: the main thread changes and draws no more.
    AcquireSRWLockExclusive(&g_changelock);
    AcquireSRWLockExclusive(&g_lock);
    if (g_console) {
        // What comes after the program starts on a row of its own.
        DWORD done = 0;
        WriteConsoleW(g_console->out, L"\r\n", 2, &done, nullptr);
        giveback(*g_console);
    } else if (const Screen* plain = g_plain) {
        writestderr(screentext(*plain));
    }
    // As the system ends a process on Ctrl-C, and without running anything of the program's.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}


}  // namespace

long long nownanos() {
    static const long long frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const long long seconds = now.QuadPart / frequency;
    return seconds * 1'000'000'000 + (now.QuadPart % frequency) * 1'000'000'000 / frequency;
}

bool terminalopen(int& width, int& height) {
    // The console's own screen buffer, when standard error is the console; else (standard
    // error redirected, or no console at all, as for a service or a process started
    // detached) the run is in plain mode. The null device passes for a character device
    // but has no console mode.
    DWORD errmode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &errmode)) return false;
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleMode(out, &mode) || !GetConsoleScreenBufferInfo(out, &info)) {
        CloseHandle(out);
        return false;
    }
    Console c;
    c.out = out;
    c.origin = {info.srWindow.Left, info.srWindow.Top};
    width = info.srWindow.Right - info.srWindow.Left + 1;
    height = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (width <= 0 || height <= 0) {
        width = 80;
        height = 25;
    }
    c.startattr = static_cast<WORD>(info.wAttributes & 0xFF);
    if (!GetConsoleCursorInfo(out, &c.startcursor)) c.startcursor = {25, TRUE};
    const char* nocolour = std::getenv("NO_COLOR");
    c.colour = nocolour == nullptr || *nocolour == '\0';
    c.startcodepage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    AcquireSRWLockExclusive(&g_lock);
    g_console = std::move(c);
    ReleaseSRWLockExclusive(&g_lock);
    return true;
}

void terminaldraw(Screen& s) {
    AcquireSRWLockExclusive(&g_lock);
    if (g_console) {
        Console& c = *g_console;
        // A window resized since: the model takes its size, and all is drawn anew.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(c.out, &info)) {
            const int width = info.srWindow.Right - info.srWindow.Left + 1;
            const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
            if (width > 0 && height > 0 && (width != s.width || height != s.height)) {
                screenresize(s, width, height);
                c.origin = {info.srWindow.Left, info.srWindow.Top};
                c.shown.clear();
            }
        }
        if (c.shown.size() != s.cells.size() || s.clearpending) clearshown(c, s);
        // The console is not scrolled: the cells that moved are written where they are now.
        s.clearpending = false;
        s.scrollpending = 0;
        drawcells(c, s);
        setcursor(c, s);
    }
    ReleaseSRWLockExclusive(&g_lock);
}

// Every draw looks for a new window size itself: no signal owes one.
bool terminalowed() { return false; }

void terminalclose() {
    AcquireSRWLockExclusive(&g_lock);
    if (g_console) {
        giveback(*g_console);
        CloseHandle(g_console->out);
        g_console.reset();
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void signalscatch(const Screen& screen) {
    g_plain = g_console ? nullptr : &screen;
    SetConsoleCtrlHandler(onconsolecontrol, TRUE);
}

void signalsrelease() {
    SetConsoleCtrlHandler(onconsolecontrol, FALSE);
    g_plain = nullptr;
}

// Ctrl-C's default ends the process at once: the handler stays until the last screen is
// written, waiting for it as for a change of the screen, and then writes none of its own.
void signalsrelease(std::string_view lastscreen) {
    AcquireSRWLockExclusive(&g_changelock);
    g_plain = nullptr;
    writestderr(lastscreen);
    ReleaseSRWLockExclusive(&g_changelock);
    signalsrelease();
}

void screenchanging() { AcquireSRWLockExclusive(&g_changelock); }

void screenchanged() { ReleaseSRWLockExclusive(&g_changelock); }

}  // namespace varnok
