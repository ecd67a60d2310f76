// The masks of a chunk 32 bytes at a time, with AVX2 (x86-64 machines that have it).
#include "sorting/scan.h"

#ifdef VARNOK_SCAN_AVX2
#include <immintrin.h>

namespace varnok {

namespace {

// Bit i set where byte i of the 32 equals.
[[gnu::target("avx2")]] inline std::uint64_t bits(__m256i equal) {
    // The movemask result is a signed int, so it goes through uint32 first: widened directly, a
    // match in byte 31 would sign-extend and set all the upper 32 bits of the word.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(equal));
}

}  // namespace

[[gnu::target("avx2")]] void scanavx2(const char* p, std::size_t n, const Letters& letters, Masks& m) {
    const std::size_t words = (n + 63) / 64;
    const __m256i nl = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    const __m256i l0 = _mm256_set1_epi8(letters[0]), l1 = _mm256_set1_epi8(letters[1]);
    const __m256i l2 = _mm256_set1_epi8(letters[2]), l3 = _mm256_set1_epi8(letters[3]);
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t mnl = 0, mcr = 0, ml = 0;
        for (int j = 0; j < 2; ++j) {
            // Whole blocks are loaded whatever n is: with n = 70, words is 2 and bytes 0 to 127
            // are read, so the 58 bytes past the chunk must be readable.
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * w + 32 * j));
            const __m256i eql = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, l0), _mm256_cmpeq_epi8(v, l1)),
                                                _mm256_or_si256(_mm256_cmpeq_epi8(v, l2), _mm256_cmpeq_epi8(v, l3)));
            const int shift = 32 * j;
            mnl |= bits(_mm256_cmpeq_epi8(v, nl)) << shift;
            mcr |= bits(_mm256_cmpeq_epi8(v, cr)) << shift;
            ml |= bits(eql) << shift;
        }
        m.nl[w] = mnl;
        m.cr[w] = mcr;
        m.letter[w] = ml;
    }
    // Bytes past n were compared too and may have set bits, so the masks are valid only after this
    // call.
    endmasks(n, m);
}

}  // namespace varnok
#endif
