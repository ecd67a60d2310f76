// Short scans and copies without a function call: finding the first of a few bytes,
// the scan behind every line end, CR and letter test of the reader (sixteen bytes at a
// time with SSE2, else eight at a time in a 64-bit word), the bit masks of a 64-byte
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

// The LFs and the bytes a and b among the 64 bytes from p, as bit masks (bit i stands
// for p[i]; b only when kTwo, else 0), and lonecr nonzero when one of the bytes is a CR
// that the byte after it (p[64] for the last) is no LF of.
struct BlockBits {
    std::uint64_t lf;
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t lonecr;
};

template <bool kTwo>
inline BlockBits blockbits(const char* p, char a, char b) {
    BlockBits m{0, 0, 0, 0};
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const __m128i wanta = _mm_set1_epi8(a), wantb = _mm_set1_epi8(b);
    const auto bits = [](__m128i v, int at) {
        return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(v))} << at;
    };
    __m128i lone = _mm_setzero_si128();
    const auto sixteen = [&](int at) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
        const __m128i lfs = _mm_cmpeq_epi8(w, lf);
        m.lf |= bits(lfs, at);
        m.a |= bits(_mm_cmpeq_epi8(w, wanta), at);
        if constexpr (kTwo) m.b |= bits(_mm_cmpeq_epi8(w, wantb), at);
        lone = _mm_or_si128(lone, _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(w, cr)));
    };
    sixteen(0);
    sixteen(16);
    sixteen(32);
    sixteen(48);
    m.lonecr = static_cast<unsigned>(_mm_movemask_epi8(lone));
#else
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (p[i] == '\n') m.lf |= bit;
        if (p[i] == a) m.a |= bit;
        if (kTwo && p[i] == b) m.b |= bit;
        if (p[i] == '\r' && p[i + 1] != '\n') m.lonecr = 1;
    }
#endif
    return m;
}

// The CRs among the 64 bytes from p, as a bit mask.
inline std::uint64_t crbits(const char* p) {
    std::uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= std::uint64_t{p[i] == '\r'} << i;
    return m;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VARNOK_HAVE_AVX2 1
// The bit mask of the 64 bytes whose comparisons are lo and hi.
[[gnu::target("avx2")]] inline std::uint64_t maskavx2(__m256i lo, __m256i hi) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lo))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))} << 32;
}

// blockbits with 32-byte AVX2 scans, for the machines that have them.
template <bool kTwo>
[[gnu::target("avx2")]] inline BlockBits blockbitsavx2(const char* p, char a, char b) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    const __m256i wanta = _mm256_set1_epi8(a), wantb = _mm256_set1_epi8(b);
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33));
    const __m256i lone =
        _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(lo1, lf), _mm256_cmpeq_epi8(lo, cr)),
                        _mm256_andnot_si256(_mm256_cmpeq_epi8(hi1, lf), _mm256_cmpeq_epi8(hi, cr)));
    BlockBits m;
    m.lf = maskavx2(_mm256_cmpeq_epi8(lo, lf), _mm256_cmpeq_epi8(hi, lf));
    m.a = maskavx2(_mm256_cmpeq_epi8(lo, wanta), _mm256_cmpeq_epi8(hi, wanta));
    m.b = kTwo ? maskavx2(_mm256_cmpeq_epi8(lo, wantb), _mm256_cmpeq_epi8(hi, wantb)) : 0;
    m.lonecr = static_cast<std::uint64_t>(!_mm256_testz_si256(lone, lone));
    return m;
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
