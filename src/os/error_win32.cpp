// Error codes and their words on Windows: GetLastError and the system's own message for
// it (FormatMessage), in UTF-8.
#include <windows.h>

#include "os/error.h"
#include "os/widename_win32.h"

namespace varnok::os {

int lasterror() { return static_cast<int>(GetLastError()); }

void clearerror() { SetLastError(0); }

std::string errortext(int code) {
    if (code == 0) return {};
    wchar_t buf[512];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), 0, buf, sizeof buf / sizeof buf[0], nullptr);
    if (n == 0) return "Error " + std::to_string(static_cast<unsigned long>(code));
    std::wstring text(buf, n);
    // One line: the message's line ends go.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return narrow(text);
}

}  // namespace varnok::os
