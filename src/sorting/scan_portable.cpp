// The masks of a chunk, byte by byte.
#include "sorting/scan.h"

namespace varnok {

void scanportable(const char* p, std::size_t n, const Letters& letters, Masks& m) {
    const std::size_t words = (n + 63) / 64;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t mnl = 0, mcr = 0, ml = 0;
        // Stops at n, so no byte past the chunk is read: with n = 70 the second word gets bits 0
        // to 5 only.
        for (std::size_t i = 0; i < 64 && 64 * w + i < n; ++i) {
            const char c = p[64 * w + i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (c == '\n') mnl |= bit;
            if (c == '\r') mcr |= bit;
            if (c == letters[0] || c == letters[1] || c == letters[2] || c == letters[3]) ml |= bit;
        }
        m.nl[w] = mnl;
        m.cr[w] = mcr;
        m.letter[w] = ml;
    }
    // Bits past n are already zero here; the call is needed for the zero word behind the masks.
    endmasks(n, m);
}

}  // namespace varnok
