// libFuzzer target: whole runs on fuzzed plot pairs written as PostScript, PDF or PNG, with
// print aids and the sheet's options, held to what holds of every run: exit status 0, 1 or
// 2; on 0 the output (and a drill file) whole and well formed for its format, on any other
// status the directory as it was, the inputs and any old output alone. The input is four
// bytes that choose the run (see choose), a two-byte split point, then both plots.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"
#include "run/run.h"
#include "support.h"

namespace {

// A broken rule said, then the trap libFuzzer takes for a crash.
void require(bool ok, const char* rule) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_outputs: %s\n", rule);
    __builtin_trap();
}

enum class Format { ps, pdf, png };

// The run the leading bytes ask for: its arguments before the names, the output's name
// and format, and what else it may leave.
struct Choice {
    std::vector<std::string> options;
    Format format = Format::ps;
    std::string output;
    bool drillfile = false;
    bool bothsides = false;
    bool paper = false;
    bool old = false;  // an old output (and drill file) in place, which a failed run keeps
};

constexpr std::string_view kOldOutput = "%!PS-Adobe-3.0\r\n% the old output\r\n";
constexpr std::string_view kOldDrill = "M48\r\n; the old drill file\r\nM30\r\n";

// One of the values, by a few bits of b; an empty one gives no option.
template <std::size_t N>
void pick(Choice& c, std::uint8_t b, const char* const (&values)[N]) {
    const char* v = values[b % N];
    if (*v != '\0') c.options.emplace_back(v);
}

// Byte 0: the format, whether --pdf or --png names it (else the output's extension), and
// the PNG's resolution and canvas, low so that runs stay fast. Byte 1: one aid a bit, the
// drill file and both sides. Byte 2: the aids' values and old files. Byte 3: the sheet.
Choice choose(const std::uint8_t* b, const varnok::test::TempDir& work) {
    static const char* const kDpi[] = {"--dpi=100", "--dpi=150", "--dpi=127.5", "--dpi=100"};
    static const char* const kCanvas[] = {"", "", "", "", "", "--canvas=300x200", "--canvas=640x480", "--canvas=1x1"};
    static const char* const kDrill[] = {"--drill-aid", "--drill-aid=12mil", "--drill-aid=2", "--drill-aid=0.05mm"};
    static const char* const kScale[] = {"--scale=0.9", "--scale=1.1,0.9", "--scale=1.05", "--scale=0.98,1"};
    static const char* const kSpread[] = {"--spread=0",      "--spread=0.05mm", "--spread=-0.05mm", "--spread=0.25mm",
                                          "--spread=-0.25mm", "--spread=2mil",   "--spread=0.02",    "--spread=-0.1"};
    static const char* const kCopies[] = {"", "--copies=2", "--copies=2x1", "--copies=3"};
    static const char* const kGap[] = {"", "--gap=0", "--gap=3", "--gap=50"};
    static const char* const kPaper[] = {"", "", "", "--paper=a4", "--paper=letter", "--paper=legal", "--paper=a3",
                                         "--paper=60x60mm"};
    Choice c;
    static constexpr Format kFormats[] = {Format::ps, Format::pdf, Format::png, Format::ps};
    c.format = kFormats[b[0] & 3];
    const bool flag = (b[0] & 4) != 0;
    if (c.format == Format::pdf && flag) c.options.emplace_back("--pdf");
    if (c.format == Format::png && flag) c.options.emplace_back("--png");
    if (c.format == Format::png) {
        pick(c, b[0] >> 3, kDpi);
        pick(c, b[0] >> 5, kCanvas);
    }
    c.output = c.format == Format::ps || flag ? "out.ps" : c.format == Format::pdf ? "out.pdf" : "out.png";
    const char* const aids[] = {"--mirror", "--negative", "--ruler"};
    for (int k = 0; k < 3; ++k) {
        if (b[1] & (1 << k)) c.options.emplace_back(aids[k]);
    }
    if (b[1] & 8) pick(c, b[2], kDrill);
    if (b[1] & 16) pick(c, b[2] >> 2, kScale);
    if (b[1] & 32) pick(c, b[2] >> 4, kSpread);
    c.old = (b[2] & 128) != 0;
    c.drillfile = (b[1] & 64) != 0;
    if (c.drillfile) c.options.push_back("--drill-file=" + work / "holes.drl");
    c.bothsides = (b[1] & 128) != 0;
    pick(c, b[3], kCopies);
    pick(c, b[3] >> 2, kGap);
    c.paper = kPaper[(b[3] >> 4) % 8][0] != '\0';
    pick(c, b[3] >> 4, kPaper);
    return c;
}

// The names the work directory holds.
std::set<std::string> names(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) out.insert(entry.path().filename().string());
    return out;
}

std::uint32_t big32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
    return v;
}

// Whether the zlib stream holds exactly height rows of width 1-bit pixels, each behind a
// filter byte PNG knows; inflated a piece at a time, held nowhere.
bool rowsfit(const std::string& stream, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t row = 1 + (std::uint64_t{width} + 7) / 8, want = row * height;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    static unsigned char piece[1 << 16];
    std::uint64_t got = 0;
    bool filters = true;
    int status = Z_OK;
    while (status == Z_OK && got <= want) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t n = sizeof piece - z.avail_out;
        for (std::uint64_t at = (row - got % row) % row; at < n; at += row) filters = filters && piece[at] <= 4;
        got += n;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && z.avail_in == 0 && got == want && filters;
}

// The PNG signature, IHDR first (a 1-bit grayscale image of some pixels), IEND last, every
// chunk's CRC right, and the IDAT chunks one zlib stream of the image's rows.
bool wellformedpng(std::string_view png) {
    if (!png.starts_with("\x89PNG\r\n\x1a\n")) return false;
    std::size_t at = 8;
    std::string stream;
    std::uint32_t width = 0, height = 0;
    for (bool first = true;; first = false) {
        if (png.size() - at < 12) return false;
        const std::uint32_t length = big32(png, at);
        if (length > png.size() - at - 12) return false;
        const std::string_view type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        const auto crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                               reinterpret_cast<const Bytef*>(data.data()), length);
        if (crc != big32(png, at + 8 + length)) return false;
        at += 12 + length;
        if (first != (type == "IHDR")) return false;
        if (type == "IHDR") {
            width = big32(data, 0), height = big32(data, 4);
            if (length != 13 || width == 0 || height == 0 || data.substr(8) != std::string_view("\1\0\0\0\0", 5)) {
                return false;
            }
        }
        if (type == "IDAT") stream += data;
        if (type == "IEND") return length == 0 && at == png.size() && rowsfit(stream, width, height);
    }
}

// "%PDF-" first, "%%EOF" last (a line end after it), and the last startxref's offset at the
// cross-reference table.
bool wellformedpdf(std::string_view pdf) {
    if (!pdf.starts_with("%PDF-")) return false;
    if (pdf.ends_with("\n")) pdf.remove_suffix(pdf.ends_with("\r\n") ? 2 : 1);
    if (!pdf.ends_with("%%EOF")) return false;
    const std::size_t mark = pdf.rfind("startxref");
    if (mark == std::string_view::npos) return false;
    const std::uint64_t offset = std::strtoull(std::string(pdf.substr(mark + 9, 24)).c_str(), nullptr, 10);
    return offset < pdf.size() && pdf.substr(offset).starts_with("xref");
}

// The first plot's first line as the prolog copy reads it (CRs dropped, cut at 79
// characters), with a CR LF end; on a paper an EPS plot's is a PostScript page's.
bool wellformedps(std::string_view ps, std::string_view first, bool paper) {
    const std::vector<varnok::model::Piece> pieces = varnok::model::pieces(first, 79);
    if (pieces.empty()) return false;
    const std::string line = varnok::model::crlf(pieces[0].text);
    return ps.starts_with(line) || (paper && line.ends_with("\n") && ps.starts_with("%!PS-Adobe-3.0\r\n"));
}

bool wellformed(const Choice& c, const std::string& output, std::string_view first) {
    switch (c.format) {
    case Format::ps: return wellformedps(output, first, c.paper);
    case Format::pdf: return wellformedpdf(output);
    case Format::png: return wellformedpng(output);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const varnok::test::TempDir work;
    if (size < 6) return 0;
    const Choice choice = choose(data, work);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 6, size - 6);
    const std::size_t cut = (data[4] | (data[5] << 8)) % (bytes.size() + 1);
    // The work directory emptied, then the inputs written into it (both sides: the pair again
    // as the bottom's), and the old files.
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) std::filesystem::remove(entry.path());
    std::vector<std::string> inputs = {"one.ps", "two.ps"};
    if (choice.bothsides) inputs.insert(inputs.end(), {"three.ps", "four.ps"});
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        varnok::test::writefile(work / inputs[k], std::string(k % 2 == 0 ? bytes.substr(0, cut) : bytes.substr(cut)));
    }
    if (choice.old) varnok::test::writefile(work / choice.output, std::string(kOldOutput));
    if (choice.old && choice.drillfile) varnok::test::writefile(work / "holes.drl", std::string(kOldDrill));

    std::vector<std::string> args = {"VARNOK"};
    args.insert(args.end(), choice.options.begin(), choice.options.end());
    for (const std::string& name : inputs) args.push_back(work / name);
    args.push_back(work / choice.output);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const int status = varnok::run(static_cast<int>(argv.size()), argv.data());

    require(status == 0 || status == 1 || status == 2, "exit status 0, 1 or 2");
    std::set<std::string> left = names(work.path());
    for (const std::string& name : inputs) require(left.erase(name) == 1, "the inputs kept");
    const auto kept = [&](const std::string& name, std::string_view old) {
        return left.erase(name) == 1 && varnok::test::readfile(work / name) == old;
    };
    if (status != 0) {
        require(!choice.old || kept(choice.output, kOldOutput), "a failed run keeps the old output");
        require(!choice.old || !choice.drillfile || kept("holes.drl", kOldDrill),
                "a failed run keeps the old drill file");
        require(left.empty(), "a failed run leaves nothing but the inputs and the old files");
        return 0;
    }
    require(left.erase(choice.output) == 1, "the output written");
    require(wellformed(choice, varnok::test::readfile(work / choice.output), bytes.substr(0, cut)),
            "the output well formed for its format");
    // A second plot without holes gives no drill file, and leaves an old one.
    if (choice.drillfile && left.erase("holes.drl") == 1) {
        const std::string drill = varnok::test::readfile(work / "holes.drl");
        require(drill.starts_with("M48\r\n") && drill.ends_with("M30\r\n"), "the drill file whole");
    }
    require(left.empty(), "a run leaves nothing but the inputs and its outputs");
    return 0;
}
