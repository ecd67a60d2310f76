// Short scans and copies without a function call: finding the first of two bytes, the
// scan behind every line end and CR test of the reader (sixteen bytes at a time with
// SSE2, else eight at a time in a 64-bit word), and copying a line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnok {

// Bytes that findeither may read past the end of its range; the caller's buffer must
// have them.
inline constexpr std::size_t kScanSlack = 16;

// Index of the first byte in [p, p + n) that equals x or y; n when there is none.
// Reads up to kScanSlack - 1 bytes past the range.
inline std::size_t findeither(const char* p, std::size_t n, char x, char y) {
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi8(x);
    const __m128i vy = _mm_set1_epi8(y);
    for (std::size_t i = 0;; i += 16) {
        if (i >= n) return n;
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, vx), _mm_cmpeq_epi8(w, vy))));
        if (m != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(m));
            return at < n ? at : n;
        }
    }
#else
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        const std::uint64_t bx = kOnes * static_cast<unsigned char>(x);
        const std::uint64_t by = kOnes * static_cast<unsigned char>(y);
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            const std::uint64_t vx = w ^ bx;
            const std::uint64_t vy = w ^ by;
            // High bit set in each zero byte; a false one only ever stands above a true
            // one, so the lowest set bit is always the first match.
            const std::uint64_t m = ((vx - kOnes) & ~vx & kHighs) | ((vy - kOnes) & ~vy & kHighs);
            if (m != 0) return i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == x || p[i] == y) return i;
    }
    return n;
#endif
}

// Copies n bytes sixteen at a time: a short copy without a call. Reads and writes up to
// kScanSlack - 1 bytes past the end of both ranges.
inline void copyshort(char* to, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
}

}  // namespace varnok
