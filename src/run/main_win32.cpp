// VARNOK on Windows: the command line taken in UTF-16 (wmain), as a narrow one loses every
// name outside the ANSI code page, and handed on in UTF-8.
#include <string>
#include <vector>

#include "run/run.h"
#include "os/widename_win32.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(varnok::os::narrow(argv[i]));
    std::vector<const char*> pointers;
    for (const std::string& arg : args) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    return varnok::varnokmain(argc, pointers.data());
}
