// The deflate's Huffman codes: within their length limit and complete (every code a leaf
// of a full tree, as inflaters require), however uneven the counts, and canonical.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "deflate/huffman.h"

namespace varnok::deflate {
namespace {

// The Kraft sum of the lengths, in units of 2^-15: 2^15 for a complete code.
std::uint64_t kraft(const std::vector<std::uint8_t>& lengths) {
    std::uint64_t sum = 0;
    for (const std::uint8_t l : lengths) sum += l == 0 ? 0 : std::uint64_t{1} << (15 - l);
    return sum;
}

TEST(Huffman, CodesWithinTheirLimitAndComplete) {
    std::vector<std::uint32_t> fibonacci{1, 1};
    while (fibonacci.size() < 30) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
    const struct {
        const char* what;
        std::vector<std::uint32_t> counts;
        unsigned limit;
    } cases[] = {
        {"Fibonacci counts, 15 bits", fibonacci, 15},
        {"Fibonacci counts, 7 bits", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
        {"one symbol counted", {0, 0, 5, 0}, 15},
        {"none counted", {0, 0, 0}, 15},
        {"even counts", std::vector<std::uint32_t>(286, 7), 15},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> lengths = codelengths(c.counts, c.limit);
        ASSERT_EQ(lengths.size(), c.counts.size()) << c.what;
        EXPECT_EQ(kraft(lengths), std::uint64_t{1} << 15) << c.what;
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_LE(lengths[s], c.limit) << c.what << ", symbol " << s;
            if (c.counts[s] > 0) {
                EXPECT_GT(lengths[s], 0) << c.what << ", symbol " << s;
            }
        }
    }
}

TEST(Huffman, CanonicalCodesAsDeflateCountsThem) {
    // The example of RFC 1951's section 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) give the
    // codes 010, 011, 100, 101, 110, 00, 1110, 1111, here reversed.
    const std::vector<Code> codes = canonicalcodes({3, 3, 3, 3, 3, 2, 4, 4});
    const unsigned want[] = {0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111};
    for (std::size_t s = 0; s < codes.size(); ++s) EXPECT_EQ(codes[s].bits, want[s]) << "symbol " << s;
}

}  // namespace
}  // namespace varnok::deflate
