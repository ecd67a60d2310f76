// The body walk, with and without the machine's vector scan, held to the plain model on
// random and hostile bodies larger than the read buffer; each scan the machine has held
// to the byte-by-byte one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model.h"
#include "sorting/bodywalk.h"
#include "sorting/scan.h"
#include "os/file.h"
#include "support.h"

namespace varnok {
namespace {

using test::readfile;
using test::TempDir;
using test::writefile;

struct Walked {
    std::array<std::string, 4> sections;
    std::array<std::int64_t, 4> counts{};
    BodyEnd end = BodyEnd::end;
    std::int64_t tell = 0;  // where the reader stands after the walk
};

Walked walk(const TempDir& dir, const std::string& path, std::int64_t from, bool portable) {
    TextReader in;
    EXPECT_EQ(in.open(path.c_str()), os::Opened::ok);
    in.seek(from);
    os::Target target;
    EXPECT_TRUE(os::opentarget((dir / "unused").c_str(), target));
    std::array<TextWriter, 4> writers;
    std::array<os::Handle, 4> files{};
    Sections s;
    s.letters = {'l', 'a', 'b', 'c'};
    for (std::size_t k = 0; k < 4; ++k) {
        files[k] = os::opentemp(target);
        writers[k].attach(files[k]);
        s.out[k] = &writers[k];
    }
    Walked w;
    w.end = walkbody(in, s, 159, nullptr, portable);
    w.tell = in.tell();
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(writers[k].flush());
        std::int64_t size = 0;
        os::Target sink;
        EXPECT_TRUE(os::opentarget((dir / ("section" + std::to_string(k))).c_str(), sink));
        EXPECT_TRUE(os::appendfile(sink.handle, files[k], size));
        EXPECT_TRUE(os::committarget(sink));
        w.sections[k] = readfile(dir / ("section" + std::to_string(k)));
        os::close(files[k]);
    }
    for (std::size_t k = 0; k < 4; ++k) w.counts[k] = s.counts[k];
    os::discardtarget(target);
    return w;
}

// What the walk must do, by the plain rules: the pieces of 159 from the offset up to the
// body's end, comments dropped, each in every section whose letter it holds.
Walked expected(const std::string& data, std::int64_t from) {
    Walked w;
    const std::string letters = "labc";
    for (const model::Piece& p : model::pieces(data, 159, static_cast<std::size_t>(from))) {
        w.tell = p.tell;
        if (p.text == "showpage grestore\n") {
            w.end = BodyEnd::bodyend;
            return w;
        }
        if (p.text[0] == '%') continue;
        for (std::size_t k = 0; k < 4; ++k) {
            if (p.text.find(letters[k]) == std::string::npos) continue;
            w.sections[k] += model::crlf(p.text);
            ++w.counts[k];
        }
    }
    return w;
}

// Every scan this build has, against the byte-by-byte one: bytes of every value (high
// ones are negative chars on x86, not on arm64), letters among them, at every length
// around the words' and the chunk's edges; nothing past n may show.
TEST(BodyWalk, EveryScanBuildsTheMasksOfTheByteByByteOne) {
    std::vector<std::pair<const char*, MaskScan>> scans = {{"fastest", fastestscan()}};
#ifdef VARNOK_SCAN_AVX2
    if (__builtin_cpu_supports("avx2")) scans.emplace_back("avx2", scanavx2);
#endif
#ifdef VARNOK_SCAN_NEON
    scans.emplace_back("neon", scanneon);
#endif
    std::mt19937_64 rng(20261226);
    std::vector<char> bytes(kChunk + 64);
    for (const Letters letters : {Letters{'l', 'a', 'b', 'c'}, Letters{'\xff', '\x80', '\x7f', '\0'}}) {
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{63},
                              std::size_t{64}, std::size_t{65}, std::size_t{1000}, kChunk - 1, kChunk}) {
            for (char& c : bytes) {
                const auto r = rng() % 8;
                c = r == 0 ? '\n' : r == 1 ? '\r' : r < 4 ? letters[rng() % 4] : static_cast<char>(rng());
            }
            Masks want, got;
            scanportable(bytes.data(), n, letters, want);
            for (const auto& [name, scan] : scans) {
                std::memset(&got, 0x5a, sizeof got);
                scan(bytes.data(), n, letters, got);
                const std::size_t words = (n + 63) / 64 + 1;
                for (std::size_t w = 0; w < words; ++w) {
                    ASSERT_EQ(got.nl[w], want.nl[w]) << name << " n " << n << " word " << w;
                    ASSERT_EQ(got.cr[w], want.cr[w]) << name << " n " << n << " word " << w;
                    ASSERT_EQ(got.letter[w], want.letter[w]) << name << " n " << n << " word " << w;
                }
            }
        }
    }
}

TEST(BodyWalk, BothScansAgreeWithThePlainRules) {
    std::mt19937_64 rng(20261222);
    TempDir dir;
    const std::string path = dir / "body";
    const char bytes[] = "labcsophx %0123456789";
    for (int round = 0; round < 40; ++round) {
        std::string data;
        const std::size_t size = 1 + rng() % (3 * TextReader::kBufferSize);
        const std::size_t crs = rng() % 4;  // 0: CR LF only, up to many lone CRs
        while (data.size() < size) {
            const std::size_t kind = rng() % 20;
            const std::size_t len = kind < 14 ? rng() % 64 : kind < 18 ? 60 + rng() % 110 : rng() % 5000;
            for (std::size_t i = 0; i < len; ++i) {
                data += rng() % 100 < 2 * crs ? '\r' : bytes[rng() % (sizeof bytes - 1)];
            }
            const std::size_t end = rng() % 40;
            data += end == 0 ? "\nshowpage grestore" : end < 8 ? "\n" : "\r\n";
        }
        if (rng() % 4 == 0) data[rng() % data.size()] = '\x1a';
        if (rng() % 2) data.pop_back();
        writefile(path, data);
        const auto from = static_cast<std::int64_t>(rng() % 3 == 0 ? rng() % data.size() : 0);
        const Walked want = expected(data, from);
        for (bool portable : {false, true}) {
            const Walked got = walk(dir, path, from, portable);
            for (std::size_t k = 0; k < want.sections.size(); ++k) {
                ASSERT_TRUE(test::samebytes(got.sections[k], want.sections[k]))
                    << "round " << round << " portable " << portable << " section " << k;
            }
            ASSERT_EQ(got.counts, want.counts) << "round " << round;
            ASSERT_EQ(got.end, want.end) << "round " << round;
            if (want.end == BodyEnd::bodyend) {
                ASSERT_EQ(got.tell, want.tell) << "round " << round;
            }
        }
    }
}

// Bytes of short lines, n in all, that end in a line end.
std::string filler(std::size_t n) {
    std::string lines;
    while (n > 0) {
        std::size_t len = std::min<std::size_t>(n, 50);
        if (n - len == 1) --len;
        lines += len == 1 ? std::string("\n") : std::string(len - 2, 'a') + "\r\n";
        n -= len;
    }
    return lines;
}

// The closing line, with a CR inside it or not, ends the body wherever it stands: first,
// after a short line or a long one, across 64 bits of the masks, the edge of a scanned
// chunk or of the read buffer; and nothing after it is sorted.
TEST(BodyWalk, AClosingLineWithACrInsideEndsTheBodyOnEveryPath) {
    TempDir dir;
    const std::string path = dir / "body";
    const std::string before[] = {
        "",
        "1 2 l\r\n",
        std::string(100, 'b') + " l\r\n",
        filler(64 - 5),
        filler(4 * 64 - 12),
        filler(4096 - 6),
        filler(TextReader::kBufferSize - 9),
        "1 2 l\r\n" + std::string(400, 'c') + "\r" + std::string(100, 'c') + "\r\n",
    };
    for (const std::string closing : {"showpage grestore\r\r\n", "showpage\r grestore\r\n",
                                      "\rshowpage grestore\r\n", "showpage grestore\r\n"}) {
        for (std::size_t k = 0; k < std::size(before); ++k) {
            const std::string data = before[k] + closing + "3 4 l a b c\r\n";
            writefile(path, data);
            const Walked want = expected(data, 0);
            ASSERT_EQ(want.end, BodyEnd::bodyend);
            for (bool portable : {false, true}) {
                const Walked got = walk(dir, path, 0, portable);
                EXPECT_EQ(got.end, BodyEnd::bodyend) << k << " " << closing;
                for (std::size_t j = 0; j < want.sections.size(); ++j) {
                    EXPECT_TRUE(test::samebytes(got.sections[j], want.sections[j])) << k << " " << closing << " " << j;
                }
                EXPECT_EQ(got.tell, want.tell) << k << " " << closing;
            }
        }
    }
}

}  // namespace
}  // namespace varnok
