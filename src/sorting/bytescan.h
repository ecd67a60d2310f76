// Short scans and copies without a function call: finding the first of a few bytes,
// the scan behind every line end, CR and letter test of the reader (sixteen bytes at a
// time with SSE2, else eight at a time in a 64-bit word), the bit mask of a 64-byte
// block (also with AVX2, for the machines that have it), and copying a line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace varnok {

// Bytes that the scans and copies here may read or write past the end of their range;
// the caller's buffers must have them.
inline constexpr std::size_t kScanSlack = 64;

// findany without SIMD instructions: eight bytes at a time in a 64-bit word.
template <class... Bytes>
inline std::size_t findanyword(const char* p, std::size_t n, Bytes... bytes) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        // High bit set in each zero byte; a false one only ever stands above a true one,
        // so the lowest set bit is always the first match.
        auto zeros = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            const std::uint64_t m =
                (zeros(w ^ (kOnes * static_cast<unsigned char>(bytes))) | ...);
            if (m != 0) return i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
        }
    }
    for (; i < n; ++i) {
        if (((p[i] == bytes) || ...)) return i;
    }
    return n;
}

// Index of the first byte in [p, p + n) that equals one of bytes; n when there is none.
template <class... Bytes>
inline std::size_t findany(const char* p, std::size_t n, Bytes... bytes) {
#if defined(__SSE2__)
    for (std::size_t i = 0;; i += 16) {
        if (i >= n) return n;
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i eq = (_mm_cmpeq_epi8(w, _mm_set1_epi8(bytes)) | ...);
        const auto m = static_cast<unsigned>(_mm_movemask_epi8(eq));
        if (m != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(m));
            return at < n ? at : n;
        }
    }
#else
    return findanyword(p, n, bytes...);
#endif
}

// Bit i set when p[i] equals one of bytes, for the 64 bytes from p.
template <class... Bytes>
inline std::uint64_t blockmask(const char* p, Bytes... bytes) {
    std::uint64_t m = 0;
#if defined(__SSE2__)
    const auto sixteen = [&](int at) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i eq = (_mm_cmpeq_epi8(w, _mm_set1_epi8(bytes)) | ...);
        m |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(eq))} << at;
    };
    sixteen(0);
    sixteen(16);
    sixteen(32);
    sixteen(48);
#else
    for (int i = 0; i < 64; ++i) {
        if (((p[i] == bytes) || ...)) m |= std::uint64_t{1} << i;
    }
#endif
    return m;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VARNOK_HAVE_AVX2 1
// blockmask with 32-byte AVX2 scans, for the machines that have them.
template <class... Bytes>
[[gnu::target("avx2")]] inline std::uint64_t blockmaskavx2(const char* p, Bytes... bytes) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i eqlo = (_mm256_cmpeq_epi8(lo, _mm256_set1_epi8(bytes)) | ...);
    const __m256i eqhi = (_mm256_cmpeq_epi8(hi, _mm256_set1_epi8(bytes)) | ...);
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(eqlo))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(eqhi))} << 32;
}
#endif

// Copies 64 bytes, whatever part of them is wanted: a short copy without a branch.
inline void copy64(char* to, const char* from) {
#if defined(__SSE2__)
    const auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)); };
    const __m128i w0 = load(0), w1 = load(16), w2 = load(32), w3 = load(48);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), w1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), w2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), w3);
#else
    std::memmove(to, from, 64);
#endif
}

// Copies n bytes sixteen at a time: a short copy without a call.
inline void copyshort(char* to, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
}

}  // namespace varnok
