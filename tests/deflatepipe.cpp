// Standard input as a zlib stream of VARNOK's own deflate, on standard output: for the
// deflate's test, which inflates it with Python's zlib.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "deflate/deflate.h"

int main() {
    std::ios::sync_with_stdio(false);
    const std::string in{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const std::string out = varnok::deflate::zlibstream(in);
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    return std::cout.flush() ? 0 : 1;
}
