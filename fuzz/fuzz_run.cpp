// libFuzzer target: whole runs in plain mode on fuzzed plot pairs (PS plots of one or
// several pages, EPS plots, pairs that differ), held to the plain model of the sorting
// rules. The input is a two-byte split point, then both plots.
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "console/conio.h"
#include "model.h"
#include "run/run.h"
#include "support.h"

namespace {

// A screen's text without its row ends: a message longer than a row goes on in the next.
std::string unwrapped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\n') out += c;
    }
    return out;
}

// Files in the work directory: the two plots, and the output when one was written.
std::size_t entries(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                  std::filesystem::directory_iterator()));
}

void require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const varnok::test::TempDir work;
    static const std::string dir = varnok::test::utf8(work.path());
    static const std::string one = work / "one.ps", two = work / "two.ps", out = work / "out.ps";
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t cut = (data[0] | (data[1] << 8)) % (bytes.size() + 1);
    const std::string_view plot1 = bytes.substr(0, cut), plot2 = bytes.substr(cut);
    varnok::test::writefile(one, std::string(plot1));
    varnok::test::writefile(two, std::string(plot2));
    std::filesystem::remove(out);

    const char* argv[] = {"VARNOK", one.c_str(), two.c_str(), out.c_str()};
    const int status = varnok::run(4, argv);
    const std::string screen = varnok::screennow();
    const varnok::model::Sorted expected = varnok::model::sort(plot1, plot2);
    if (expected.failure != varnok::model::Failure::none) {
        require(status == 1);
        require(!std::filesystem::exists(out) && entries(dir) == 2);
        const std::string message = varnok::model::failurescreen(expected.failure, one, two);
        require(unwrapped(screen).ends_with(unwrapped(message)));
        return 0;
    }
    require(status == 0 && entries(dir) == 3);
    require(varnok::test::readfile(out) == expected.output);
    require(screen.ends_with("Total lines transformed: " + std::to_string(expected.total) + "\n"));
    return 0;
}
