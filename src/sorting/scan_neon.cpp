// The masks of a chunk 16 bytes at a time, with NEON (every arm64 machine).
#include "sorting/scan.h"

#ifdef VARNOK_SCAN_NEON
#include <arm_neon.h>

namespace varnok {

namespace {

// The 64 bits of four comparisons of 16 bytes each (0xff where equal): each byte keeps
// the bit of its place among 8, and pairwise sums gather them, 8 bytes to a byte.
inline std::uint64_t bits(uint8x16_t e0, uint8x16_t e1, uint8x16_t e2, uint8x16_t e3) {
    static const uint8_t kPlace[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t place = vld1q_u8(kPlace);
    const uint8x16_t s01 = vpaddq_u8(vandq_u8(e0, place), vandq_u8(e1, place));
    const uint8x16_t s23 = vpaddq_u8(vandq_u8(e2, place), vandq_u8(e3, place));
    const uint8x16_t s = vpaddq_u8(s01, s23);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(s, s)), 0);
}

}  // namespace

void scanneon(const char* p, std::size_t n, const Letters& letters, Masks& m) {
    const std::size_t words = (n + 63) / 64;
    const uint8x16_t nl = vdupq_n_u8('\n'), cr = vdupq_n_u8('\r');
    const uint8x16_t l0 = vdupq_n_u8(static_cast<uint8_t>(letters[0]));
    const uint8x16_t l1 = vdupq_n_u8(static_cast<uint8_t>(letters[1]));
    const uint8x16_t l2 = vdupq_n_u8(static_cast<uint8_t>(letters[2]));
    const uint8x16_t l3 = vdupq_n_u8(static_cast<uint8_t>(letters[3]));
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    for (std::size_t w = 0; w < words; ++w) {
        uint8x16_t v[4], enl[4], ecr[4], el[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = vld1q_u8(bytes + 64 * w + 16 * j);
            enl[j] = vceqq_u8(v[j], nl);
            ecr[j] = vceqq_u8(v[j], cr);
            el[j] = vorrq_u8(vorrq_u8(vceqq_u8(v[j], l0), vceqq_u8(v[j], l1)),
                             vorrq_u8(vceqq_u8(v[j], l2), vceqq_u8(v[j], l3)));
        }
        m.nl[w] = bits(enl[0], enl[1], enl[2], enl[3]);
        m.cr[w] = bits(ecr[0], ecr[1], ecr[2], ecr[3]);
        m.letter[w] = bits(el[0], el[1], el[2], el[3]);
    }
    endmasks(n, m);
}

}  // namespace varnok
#endif
