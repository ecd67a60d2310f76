// The Unix options as plain text: the help is drawn on a screen model of its own and
// written as the text it shows, without escape sequences.
#include "run/helpversion.h"

#include <cstdio>
#include <string_view>

#include "console/screen.h"
#include "os/file.h"
#include "run/exitstatus.h"
#include "run/greeting.h"

namespace varnok {

namespace {

void put(Screen& s, std::string_view text) {
    for (char c : text) screenput(s, static_cast<unsigned char>(c));
}

bool writestdout(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

std::string plainhelp() {
    Screen s = makescreen(80, 25, true);
    for (std::string_view row : kBanner) {
        put(s, row);
        put(s, "\n\r");
    }
    for (std::string_view line : kHelp) put(s, line);
    for (std::string_view line : kOptionsHelp) put(s, line);
    return screentext(s);
}

std::string plainversion() {
    return "VARNOK 4.11\n"
           "Copyright (C) 2026 The VARNOK developers\n"
           "License MIT: <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

int plainoption(bool version) {
    // A standard output closed at start has the null device: the text would go nowhere.
    os::Target out;
    if (os::standardtarget(out) && writestdout(version ? plainversion() : plainhelp())) return kExitOk;
    std::fputs(version ? "Cannot write version text !\n" : "Cannot write help text !\n", stderr);
    return kExitFailed;
}

}  // namespace varnok
