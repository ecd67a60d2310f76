// Fixtures of the tests of where the sorted plot goes, on every platform.
#pragma once

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "support.h"

namespace varnok::outputs {

inline const std::string kOut = "out.ps";
inline const std::string kOld = "%!PS the old output\n";

inline std::string sorted() { return test::readfile(test::expectedfile("example-sorted.ps")); }

// Every name in a directory (or in sub of it), hidden ones included.
inline std::set<std::string> names(const test::TempDir& dir, const std::string& sub = "") {
    std::set<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? dir.path() : test::pathof(dir / sub))) {
        all.insert(test::utf8(entry.path().filename()));
    }
    return all;
}

// A pair of plots of about 2 x 20 MB, long enough to stop a run in the middle.
inline void bigpair(const test::TempDir& dir) {
    const std::string fill = test::readfile(test::examplefile(test::kFill));
    const std::string prolog = fill.substr(0, fill.find("gsave 0 0 SelectPage\r\n") + 22);
    std::string body;
    std::mt19937 rng(7);
    while (body.size() < (20u << 20)) {
        body += std::to_string(rng() % 100000) + " " + std::to_string(rng() % 100000) + " " +
                std::to_string(rng() % 100000) + " " + "labcsoph"[rng() % 8] + "\r\n";
    }
    test::writefile(dir / "one.ps", prolog + body + "showpage grestore\r\n");
    test::writefile(dir / "two.ps", prolog + body + "showpage grestore\r\n");
}

// Waits until the run has its new output open, true when it did while still running;
// each platform tells it its own way (output_posix_test.cpp, output_win32_test.cpp).
bool writing(const test::Running& running, const test::TempDir& dir);

}  // namespace varnok::outputs
