// Lines are found a chunk at a time: first the masks of its 64-byte blocks (LFs, the
// letter, the mark) and the offsets of the bytes sought, in a straight loop; then each
// line that holds one is read off the masks at its two ends, so that neither the lines
// between nor the bytes of a line are scanned one by one.
#include "sorting/linewalk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "sorting/bytescan.h"
#include "sorting/plotformat.h"

namespace varnok {

namespace {

constexpr std::size_t kChunk = 4096;  // bytes in which lines are sought, per round
// The bytes classified per round: a chunk and the rest of the line that starts last in it.
constexpr std::size_t kSpan = kChunk + kWalkLine;
constexpr std::size_t kBlocks = kSpan / 64;

// Masks of a round, one word per block, with an empty word before the first and after
// the last so that 64 bits can be read from any byte on or up to any byte.
struct Masks {
    std::uint64_t lf[kBlocks + 2];
    std::uint64_t letter[kBlocks + 2];
    std::uint64_t mark[kBlocks + 2];
    std::uint64_t lonecr[kBlocks + 2];  // CRs not followed by an LF; made when there are any
};

// Bit i stands for byte s + i.
inline std::uint64_t bitsfrom(const std::uint64_t* mask, std::size_t s) {
    const std::size_t k = s / 64 + 1, shift = s % 64;
    return (mask[k] >> shift) | (mask[k + 1] << 1 << (63 - shift));
}

// Bit 63 stands for byte t - 1, bit 0 for byte t - 64.
inline std::uint64_t bitsbefore(const std::uint64_t* mask, std::size_t t) {
    const std::size_t k = t / 64 + 1, shift = t % 64;
    return (mask[k] << 1 << (63 - shift)) | (mask[k - 1] >> shift);
}

inline std::uint64_t below(std::size_t n) { return (std::uint64_t{1} << n) - 1; }  // n < 64

struct Portable {
    template <bool kTwo>
    static BlockBits bits(const char* p, char a, char b) {
        return blockbits<kTwo>(p, a, b);
    }
};
#if VARNOK_HAVE_AVX2
struct Avx2 {
    template <bool kTwo>
    [[gnu::target("avx2")]] static BlockBits bits(const char* p, char a, char b) {
        return blockbitsavx2<kTwo>(p, a, b);
    }
};
#endif

// kTwo: the mark is another byte than the letter.
template <class Simd, bool kTwo>
Walk walkwith(const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
              std::size_t limit) {
    Walk w;
    Masks m;
    std::uint32_t hits[kSpan + 8];  // offsets of the bytes sought, and room for unused writes
    m.lf[0] = m.letter[0] = m.mark[0] = m.lonecr[0] = 0;
    const std::uint64_t* const marks = kTwo ? m.mark : m.letter;
    for (;;) {
        const char* p = in + w.read;
        const std::size_t span = std::min(n - w.read, kSpan);
        const std::size_t blocks = (span + 63) / 64;
        std::size_t count = 0;
        std::uint64_t anylone = 0, anymark = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            BlockBits bits = Simd::template bits<kTwo>(p + 64 * b, letter, mark);
            if (64 * b + 64 > span) {  // bytes past the data are nothing
                const std::uint64_t keep = below(span - 64 * b);
                bits.lf &= keep;
                bits.a &= keep;
                bits.b &= keep;
                bits.lonecr = crbits(p + 64 * b) & ~(bits.lf >> 1) & (keep >> 1);
            }
            m.lf[b + 1] = bits.lf;
            m.letter[b + 1] = bits.a;
            if constexpr (kTwo) m.mark[b + 1] = bits.b;
            anylone |= bits.lonecr;
            anymark |= kTwo ? bits.b : bits.a;
            // The offsets sought: two written at once, whether there are so many or not.
            const auto base = static_cast<std::uint32_t>(64 * b);
            const std::uint64_t h0 = bits.a | bits.b, h1 = h0 & (h0 - 1);
            hits[count] = base + static_cast<std::uint32_t>(std::countr_zero(h0));
            count += h0 != 0;
            hits[count] = base + static_cast<std::uint32_t>(std::countr_zero(h1));
            count += h1 != 0;
            for (std::uint64_t h = h1 & (h1 - 1); h != 0; h &= h - 1) {
                hits[count++] = base + static_cast<std::uint32_t>(std::countr_zero(h));
            }
        }
        m.lf[blocks + 1] = m.letter[blocks + 1] = m.mark[blocks + 1] = 0;
        if (anylone != 0) {
            // Seldom: where the CRs are that end no line, so that their lines are left.
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::uint64_t keep = 64 * b + 64 > span ? below(span - 64 * b) : ~std::uint64_t{0};
                const std::uint64_t crs = crbits(p + 64 * b) & keep;
                m.lonecr[b + 1] = crs & ~((m.lf[b + 1] >> 1) | (m.lf[b + 2] << 63));
            }
            m.lonecr[blocks + 1] = 0;
        }

        std::size_t next = 0;  // start of the first line not gone through
        auto stop = [&](std::size_t at, Walk::Stop why) {
            w.read += at;
            w.stop = why;
            return w;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t h = hits[i];
            if (h < next) continue;  // in the line just gone through
            if (h >= kChunk) break;  // for the next round
            // The line around h: from behind the LF before it to the LF after it.
            const std::uint64_t lfsbefore = bitsbefore(m.lf, h);
            std::size_t s = 0;
            if (lfsbefore != 0) {
                s = h - static_cast<std::size_t>(std::countl_zero(lfsbefore));
            } else if (h >= 64) {
                return stop(next, Walk::Stop::line);  // longer than kWalkLine
            }
            const std::uint64_t lfsafter = bitsfrom(m.lf, h);
            if (lfsafter == 0) return stop(s, Walk::Stop::line);  // long, or not whole here
            const std::size_t e = h + static_cast<std::size_t>(std::countr_zero(lfsafter));
            const std::size_t before = e - s;  // bytes before the LF
            if (before >= kWalkLine) return stop(s, Walk::Stop::line);
            const std::uint64_t line = below(before);
            if (anylone != 0 && (bitsfrom(m.lonecr, s) & line) != 0) return stop(s, Walk::Stop::line);
            const char* raw = p + s;
            const bool cr = before > 0 && raw[before - 1] == '\r';
            const std::size_t chars = before - cr;
            if (chars >= limit) return stop(s, Walk::Stop::line);
            bool holdsletter = true;
            if (anymark != 0 && (bitsfrom(marks, s) & line) != 0) [[unlikely]] {
                const std::string_view whole(raw, before + 1);
                if (whole == kBodyEnd || whole == kBodyEndCrLf) {
                    w.read += e + 1;
                    w.stop = Walk::Stop::bodyend;
                    return w;
                }
                if constexpr (kTwo) holdsletter = (bitsfrom(m.letter, s) & line) != 0;
            }
            if (room - w.written < kWalkRoom) return stop(s, Walk::Stop::room);
            // Copied whether taken or not; only a taken line moves the output on.
            const bool take = static_cast<bool>(static_cast<unsigned>(holdsletter) &
                                                static_cast<unsigned>(raw[0] != '%'));
            char* to = out + w.written;
            copy64(to, raw);
            to[chars] = '\r';
            to[chars + 1] = '\n';
            w.written += (chars + 2) & (std::size_t{0} - static_cast<std::size_t>(take));
            w.taken += take;
            next = e + 1;
        }
        // On behind the lines gone through and the lines without either byte, up to the
        // start of the line that holds the chunk's end (in the last round, the data's end).
        const std::size_t upto = std::min(span, kChunk);
        std::size_t on = next;
        if (const std::uint64_t lfs = bitsbefore(m.lf, upto); lfs != 0) {
            on = std::max(on, upto - static_cast<std::size_t>(std::countl_zero(lfs)));
        }
        if (span <= kChunk || on == 0) return stop(on, Walk::Stop::line);
        w.read += on;
    }
}

template <class Simd>
Walk walkpicked(const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
                std::size_t limit) {
    return letter == mark ? walkwith<Simd, false>(in, n, out, room, letter, mark, limit)
                          : walkwith<Simd, true>(in, n, out, room, letter, mark, limit);
}

[[gnu::flatten]] Walk walkportable(const char* in, std::size_t n, char* out, std::size_t room,
                                   char letter, char mark, std::size_t limit) {
    return walkpicked<Portable>(in, n, out, room, letter, mark, limit);
}

#if VARNOK_HAVE_AVX2
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] Walk walkavx2(
    const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
    std::size_t limit) {
    return walkpicked<Avx2>(in, n, out, room, letter, mark, limit);
}

bool haveavx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace

Walk walklines(const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
               std::size_t limit) {
#if VARNOK_HAVE_AVX2
    static const bool avx2 = haveavx2();
    if (avx2) return walkavx2(in, n, out, room, letter, mark, limit);
#endif
    return walkportable(in, n, out, room, letter, mark, limit);
}

Walk walklinesportable(const char* in, std::size_t n, char* out, std::size_t room, char letter,
                       char mark, std::size_t limit) {
    return walkportable(in, n, out, room, letter, mark, limit);
}

}  // namespace varnok
