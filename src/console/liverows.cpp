// Count rows whose counts are rewritten in place while the passes run, and written once
// with their final counts when they end.
#include "console/liverows.h"

#include <algorithm>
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
    const std::atomic<std::int64_t>* second = nullptr;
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
    if (row.second == nullptr) {
        vcprintf("%s%d\r", args, 2);
    } else {
        std::string text = std::string(row.label) + std::to_string(row.count->load(std::memory_order_relaxed));
        text.resize(std::max<std::size_t>(text.size() + 1, kSecondColumn - 1), ' ');
        text += std::to_string(row.second->load(std::memory_order_relaxed));
        const FormatArg whole[] = {formatarg(std::string_view(text))};
        vcprintf("%s\r", whole, 1);
    }
    vcprintf("\n\r", nullptr, 0);
}

// Digits written into the screen from column x of row y, where they fit its width.
void putdigits(Screen& s, int x, int y, const std::string& digits) {
    if (x - 1 + static_cast<int>(digits.size()) >= s.width) return;
    s.x = x;
    s.y = y;
    for (char d : digits) screenput(s, static_cast<char32_t>(d));
}

void writecounts(Screen& s) {
    const int x = s.x, y = s.y;
    for (const LiveRow& row : g_rows.rows) {
        const long long y_now = row.y - (s.scrolls - row.scrolls);
        const std::string digits = std::to_string(row.count->load(std::memory_order_relaxed));
        if (y_now < 1 || row.label.size() + digits.size() >= static_cast<std::size_t>(s.width)) continue;
        putdigits(s, static_cast<int>(row.label.size()) + 1, static_cast<int>(y_now), digits);
        if (row.second == nullptr) continue;
        const std::string beside = std::to_string(row.second->load(std::memory_order_relaxed));
        const int at = std::max(kSecondColumn, static_cast<int>(row.label.size() + digits.size()) + 2);
        putdigits(s, at, static_cast<int>(y_now), beside);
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

void liverowsadd(std::string_view label, const std::atomic<std::int64_t>* count,
                 const std::atomic<std::int64_t>* second) {
    LiveRow row{label, count, second, g_console.screen.y, g_console.screen.scrolls};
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
