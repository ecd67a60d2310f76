// libFuzzer target: whole runs in plain mode on fuzzed plot pairs (PS plots of one or
// several pages, EPS plots, pairs that differ), held to the plain model of the sorting
// rules. The input is a two-byte split point, then both plots.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

void writefile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool signed_(std::string_view plot) {
    const auto first = varnok::model::pieces(plot, 43);
    return !first.empty() && first[0].text.starts_with("%!PS-Adob");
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
    if (!signed_(plot1) || !signed_(plot2)) {
        require(status == 1);
        require(!std::filesystem::exists(out));
        require(screen.find("Succesfully") == std::string::npos);
        return 0;
    }
    const varnok::model::Sorted expected = varnok::model::sort(plot1, plot2);
    if (expected.failure != varnok::model::Failure::none) {
        require(status == 1);
        require(!std::filesystem::exists(out));
        require(screen.ends_with(varnok::model::failurescreen(expected.failure, one, two)));
        return 0;
    }
    require(status == 0);
    require(readfile(out) == expected.output);
    require(screen.ends_with("Total lines transformed: " + std::to_string(expected.total) + "\n"));
    return 0;
}
