// A console of the program's own on Windows: the console lists the program as its only
// process. Started from cmd or PowerShell, the shell is attached too.
#include <windows.h>

#include <initializer_list>

#include "os/ownconsole.h"

namespace varnok::os {

namespace {

// Under wine a console of one process is the Unix terminal that wine was started from,
// which stays open after the program as a console does.
bool onwine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool ownsconsole() {
    DWORD mode = 0;
    for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (!GetConsoleMode(GetStdHandle(stream), &mode)) return false;
    }
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && !onwine();
}

}  // namespace varnok::os
