// The key wait on the Windows console: the console's input events read one at a time
// until a key goes down.
#include <windows.h>

#include "console/keywait.h"

namespace varnok {

namespace {

// Keys that type nothing by themselves and are pressed with others.
bool modifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

}  // namespace

char32_t waitforkey() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return 0;
    // Keys typed while the program ran were not meant to close its window.
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD event{};
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &event, 1, &read)) return 0;
        if (read != 1 || event.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
        if (key.bKeyDown && !modifier(key.wVirtualKeyCode)) return key.uChar.UnicodeChar;
    }
}

}  // namespace varnok
