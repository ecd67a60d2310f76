// For the console test: waits for a key as VARNOK does before a console window of its
// own closes, then says which character ended the wait.
#include <cstdio>

#include "console/keywait.h"

int main() {
    std::fputs("waiting for a key\r\n", stderr);
    const char32_t key = varnok::waitforkey();
    std::fprintf(stderr, "key %u\r\n", static_cast<unsigned>(key));
    return 0;
}
