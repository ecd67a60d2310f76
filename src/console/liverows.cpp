// Count rows whose counts are rewritten in place while the passes run, and written once
// with their final counts when they end.
#include "console/liverows.h"

#include <string>
#include <vector>

#include "console/conio.h"
#include "console/consolestate.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace varnok {

namespace {

constexpr long long kRefreshNanos = 40'000'000;  // 25 refreshes a second

struct LiveRow {
    std::string_view label;
    const std::atomic<std::int64_t>* count = nullptr;
    int y = 0;               // row on the screen when it was laid out
    long long scrolls = 0;   // the screen's scrolls then
};

struct LiveRows {
    bool on = false;
    Screen before;           // the screen as it was when the rows started
    std::vector<LiveRow> rows;
};

LiveRows g_rows;

// Writes a count row at the cursor as the rows are written, and goes to the next row.
void writerow(const LiveRow& row) {
    const FormatArg args[] = {formatarg(row.label), formatarg(row.count->load(std::memory_order_relaxed))};
    vcprintf("%s%d\r", args, 2);
    vcprintf("\n\r", nullptr, 0);
}

void writecounts(Screen& s) {
    const int x = s.x, y = s.y;
    for (const LiveRow& row : g_rows.rows) {
        const long long y_now = row.y - (s.scrolls - row.scrolls);
        const std::string digits = std::to_string(row.count->load(std::memory_order_relaxed));
        if (y_now < 1 || row.label.size() + digits.size() >= static_cast<std::size_t>(s.width)) continue;
        s.x = static_cast<int>(row.label.size()) + 1;
        s.y = static_cast<int>(y_now);
        for (char d : digits) screenput(s, static_cast<char32_t>(d));
    }
    s.x = x;
    s.y = y;
}

}  // namespace

void liverowsstart() {
    g_rows = LiveRows{};
    g_rows.on = true;
    g_rows.before = g_console.screen;
}

void liverowsadd(std::string_view label, const std::atomic<std::int64_t>* count) {
    LiveRow row{label, count, g_console.screen.y, g_console.screen.scrolls};
    g_rows.rows.push_back(row);
    // Only a terminal shows the rows before they end.
    if (g_console.terminal) writerow(row);
}

void liverowstick() {
    if (!g_console.terminal) return;
    // A drawing anew that a signal asked for is done at once, counts or not.
    const bool owed = terminalowed();
    if (!owed && (!g_rows.on || nownanos() - g_console.lastrefresh < kRefreshNanos)) return;
    if (g_rows.on) writecounts(g_console.screen);
    refresh();
}

void liverowsend() {
    if (!g_rows.on) return;
    g_rows.on = false;
    Screen& s = g_console.screen;
    if (g_console.terminal) {
        // Back to the screen before the rows. The terminal has scrolled with them: the
        // old screen is scrolled as far, unless the rows' start has gone off the top.
        const long long scrolled = s.scrolls - g_rows.before.scrolls;
        const long long scrolls = s.scrolls;
        const int width = s.width, height = s.height;
        s = g_rows.before;
        if (scrolled >= s.y) {
            s.clearpending = true;
        } else {
            for (long long i = 0; i < scrolled; ++i) screenscroll(s);
            s.y -= static_cast<int>(scrolled);
        }
        s.scrolls = scrolls;
        // A resize since (scrolls counted above) leaves the old screen at the new size.
        if (s.width != width || s.height != height) screenresize(s, width, height);
        s.scrollpending = 0;
    }
    for (const LiveRow& row : g_rows.rows) writerow(row);
    g_rows.rows.clear();
}

}  // namespace varnok
