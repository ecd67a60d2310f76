// The choice of scan, and the end of the masks that every scan shares.
#include "sorting/scan.h"

namespace varnok {

MaskScan fastestscan() {
#ifdef VARNOK_SCAN_AVX2
    if (__builtin_cpu_supports("avx2")) return scanavx2;
#endif
#ifdef VARNOK_SCAN_NEON
    return scanneon;
#else
    return scanportable;
#endif
}

void endmasks(std::size_t n, Masks& m) {
    const std::size_t words = (n + 63) / 64;
    if (n % 64 != 0) {
        const std::uint64_t keep = (std::uint64_t{1} << (n % 64)) - 1;
        m.nl[words - 1] &= keep;
        m.cr[words - 1] &= keep;
        m.letter[words - 1] &= keep;
    }
    m.nl[words] = m.cr[words] = m.letter[words] = 0;
}

}  // namespace varnok
