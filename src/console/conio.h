// The console operations the program writes all its messages with, over one screen
// model that is drawn on the controlling terminal or, without one, written to standard
// error as plain text when the program ends.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnok {

// The colours the program writes in.
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kBlinkingGreen = 130;

// Sets up the console for the program's run and puts it back on every way out: the
// terminal gets its default colours and a visible cursor, the plain screen is written
// to standard error. Which terminal is used is the platform's (terminal.h): on POSIX
// /dev/tty when standard error is that terminal and TERM is set and not "dumb" (NO_COLOR,
// non-empty, turns colours off), on Windows the console when standard error is it, in the
// browser the page.
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;
};

void clrscr();
void _setcursortype(int type);
void textcolor(int colour);
void highvideo();
void normvideo();
int wherey();
void gotoxy(int col, int row);

// A row of the screen, followed as the screen scrolls: rowof gives where it is now, 0 once
// it has scrolled off the top.
struct RowMark {
    int y = 1;
    long long scrolls = 0;
};
RowMark markrow();
int rowof(RowMark mark);

// One argument of cprintf: a text for "%s" or a number for "%d".
struct FormatArg {
    bool isnumber = false;
    std::string_view text;
    long long number = 0;
};
inline FormatArg formatarg(std::string_view s) { return {false, s, 0}; }
inline FormatArg formatarg(const char* s) { return {false, s, 0}; }
inline FormatArg formatarg(const std::string& s) { return {false, s, 0}; }
template <std::integral T>
FormatArg formatarg(T n) {
    return {true, {}, static_cast<long long>(n)};
}

void vcprintf(std::string_view format, const FormatArg* args, std::size_t count);

// Writes format at the cursor in the current attribute, "%s" and "%d" taking the
// arguments in turn; the text is on the terminal when the call returns. Texts given
// for "%s" are shown as text: control characters and invalid UTF-8 appear as '?'.
template <class... Args>
void cprintf(std::string_view format, const Args&... args) {
    const FormatArg list[] = {formatarg(args)..., FormatArg{}};
    vcprintf(format, list, sizeof...(Args));
}

// What the screen shows now, as plain text (the rows that scrolled off included).
std::string screennow();

}  // namespace varnok
