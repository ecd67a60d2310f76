// libFuzzer target: whole runs in plain mode on fuzzed plot pairs (PS plots of one or
// several pages, EPS plots, pairs that differ), held to the plain model of the sorting
// rules. The input is a two-byte split point, then both plots.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/conio.h"
#include "model.h"
#include "run/run.h"

namespace {

std::string workdir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnok-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// A screen's text without its row ends: a message longer than a row goes on in the next.
std::string unwrapped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\n') out += c;
    }
    return out;
}

void writefile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    static const std::string dir = workdir();
    static const std::string one = dir + "/one.ps", two = dir + "/two.ps", out = dir + "/out.ps";
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t cut = (data[0] | (data[1] << 8)) % (bytes.size() + 1);
    const std::string_view plot1 = bytes.substr(0, cut), plot2 = bytes.substr(cut);
    writefile(one, plot1);
    writefile(two, plot2);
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
    require(readfile(out) == expected.output);
    require(screen.ends_with("Total lines transformed: " + std::to_string(expected.total) + "\n"));
    return 0;
}
