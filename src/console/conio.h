// The console operations the program writes all its messages with, over one screen
// model that is drawn on the controlling terminal or, without one, written to standard
// error as plain text when the program ends.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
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
// to standard error. A terminal is used when /dev/tty opens, standard error is that
// terminal, and TERM is set and not "dumb"; NO_COLOR (non-empty) turns colours off.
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

// Count rows that run live: each a label and a count, one below the other from where
// the cursor stood at liverowsstart. On a terminal the rows are shown at once and their
// counts rewritten in place at most 25 times a second (where a row fits its line);
// liverowsend leaves the screen as if each row had been written once with its final
// count as "%s%d\r" and "\n\r", and the cursor below them.
void liverowsstart();
// A row from now on; count is read at every refresh until liverowsend.
void liverowsadd(std::string_view label, const std::atomic<std::int64_t>* count);
// Shows the counts when a refresh is due, and the screen anew when the terminal is owed
// it (resized, gone on after a stop), also before and after the rows; cheap otherwise.
void liverowstick();
void liverowsend();

// What the screen shows now, as plain text (the rows that scrolled off included).
std::string screennow();

}  // namespace varnok
