// The console's platform side in the browser: no terminal and no signals. The page is the
// terminal: a screen of 80 columns, tall enough that no run scrolls a row off, handed to
// the page with its colours when the run ends (Module.onscreen).
#include <emscripten.h>

#include <ctime>
#include <string>

#include "console/terminal.h"

namespace varnok {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 200;

const Screen* g_screen = nullptr;  // the model, as last drawn

// Appends text to a JSON string, escaped.
void appendjson(std::string& out, char32_t ch) {
    if (ch == U'"' || ch == U'\\') {
        out += '\\';
        out += static_cast<char>(ch);
    } else if (ch < 0x20) {
        out += ' ';
    } else {
        os::appendutf8(out, ch);
    }
}

// The screen's rows down to the last one that shows anything, each without its trailing
// blanks, as runs of one attribute: [[[attr, "text"], ...], ...].
std::string screenjson(const Screen& s) {
    int last = s.height;
    while (last >= 1 && rowlength(s, last) == 0) --last;
    std::string out = "[";
    for (int row = 1; row <= last; ++row) {
        out += row > 1 ? ",[" : "[";
        const int length = rowlength(s, row);
        for (int col = 1; col <= length; ++col) {
            const Cell& cell = s.at(col, row);
            if (cell.ch == kRightHalf) continue;
            if (col == 1 || cell.attr != s.at(col - 1, row).attr) {
                if (col > 1) out += "\"],";
                out += "[" + std::to_string(cell.attr) + ",\"";
            }
            cellchars(cell, [&out](char32_t ch) { appendjson(out, ch); });
        }
        out += length > 0 ? "\"]]" : "]";
    }
    return out + "]";
}

}  // namespace

EM_JS(void, handscreen, (const char* json), {
    if (Module["onscreen"]) Module["onscreen"](JSON.parse(UTF8ToString(json)));
});

long long nownanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool terminalopen(int& width, int& height) {
    width = kColumns;
    height = kRows;
    g_screen = nullptr;
    return true;
}

void terminaldraw(Screen& s) { g_screen = &s; }

// The page is never resized under a run nor stopped.
bool terminalowed() { return false; }

void terminalclose() {
    if (g_screen != nullptr) handscreen(screenjson(*g_screen).c_str());
    g_screen = nullptr;
}

// Nothing ends a page's run from outside it.
void signalscatch(const Screen&) {}
void signalsrelease() {}
void signalsrelease(std::string_view lastscreen) { writestderr(lastscreen); }
void screenchanging() {}
void screenchanged() {}

}  // namespace varnok
