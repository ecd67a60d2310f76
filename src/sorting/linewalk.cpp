// Lines are found a chunk at a time: first the offsets of the bytes sought (the letter,
// the mark, a Ctrl-Z), from the masks of its 64-byte blocks in a straight loop; then for
// each, the line around it from the masks of the 64 bytes before it and of the 64 bytes
// from the line's start, so that neither the lines between nor the bytes of a line are
// scanned one by one.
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
constexpr char kCtrlZ = 26;           // ends the data
// The bytes classified per round: a chunk and the rest of the line that starts last in it.
constexpr std::size_t kSpan = kChunk + kWalkLine;

inline std::uint64_t below(std::size_t n) { return (std::uint64_t{1} << n) - 1; }  // n < 64
// The first n bits, any n.
inline std::uint64_t firstbits(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : below(n); }

struct Portable {
    template <class... Bytes>
    static std::uint64_t mask(const char* p, Bytes... bytes) {
        return blockmask(p, bytes...);
    }
};
#if VARNOK_HAVE_AVX2
struct Avx2 {
    template <class... Bytes>
    [[gnu::target("avx2")]] static std::uint64_t mask(const char* p, Bytes... bytes) {
        return blockmaskavx2(p, bytes...);
    }
};
#endif

// kTwo: the mark is another byte than the letter.
template <class Simd, bool kTwo>
Walk walkwith(const char* in, std::size_t n, char* out, std::size_t room, char letter, char mark,
              std::size_t limit) {
    // Held in locals, not in the result, which the stores of the lines could alias.
    std::size_t read = 0, written = 0;
    std::int64_t taken = 0;
    std::uint32_t hits[kSpan + 8];  // offsets of the bytes sought, and room for unused writes
    for (;;) {
        const char* p = in + read;
        const std::size_t left = n - read;  // bytes of data from p
        const std::size_t span = std::min(left, kSpan);
        const std::size_t blocks = (span + 63) / 64;
        std::size_t count = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            const char* block = p + 64 * b;
            std::uint64_t found =
                kTwo ? Simd::mask(block, letter, mark, kCtrlZ) : Simd::mask(block, letter, kCtrlZ);
            if (b + 1 == blocks) found &= firstbits(span - 64 * b);  // bytes past the data are nothing
            // The offsets: two written at once, whether there are so many or not.
            const auto base = static_cast<std::uint32_t>(64 * b);
            const std::uint64_t h1 = found & (found - 1);
            hits[count] = base + static_cast<std::uint32_t>(std::countr_zero(found));
            count += found != 0;
            hits[count] = base + static_cast<std::uint32_t>(std::countr_zero(h1));
            count += h1 != 0;
            for (std::uint64_t h = h1 & (h1 - 1); h != 0; h &= h - 1) {
                hits[count++] = base + static_cast<std::uint32_t>(std::countr_zero(h));
            }
        }

        std::size_t next = 0;  // start of the first line not gone through
        auto stop = [&](std::size_t at, Walk::Stop why) { return Walk{read + at, written, taken, why}; };
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t h = hits[i];
            if (h < next) continue;  // in the line just gone through
            if (h >= kChunk) break;  // for the next round
            // The line starts behind the last LF before h, or at p.
            const std::size_t from = h > 63 ? h - 63 : 0;
            const std::uint64_t lfsbefore = Simd::mask(p + from, '\n') & below(h - from);
            std::size_t s = 0;
            if (lfsbefore != 0) {
                s = from + 64 - static_cast<std::size_t>(std::countl_zero(lfsbefore));
            } else if (from != 0) {
                return stop(next, Walk::Stop::line);  // longer than kWalkLine
            }
            // It ends at the first LF from s on, within kWalkLine and the data.
            const char* raw = p + s;
            const std::uint64_t lfs = Simd::mask(raw, '\n') & firstbits(left - s);
            if (lfs == 0) return stop(s, Walk::Stop::line);  // long, or not whole here
            const auto before = static_cast<std::size_t>(std::countr_zero(lfs));  // bytes before the LF
            const std::uint64_t inside = below(before);
            const std::uint64_t last = before > 0 ? std::uint64_t{1} << (before - 1) : 0;
            const std::uint64_t crs = Simd::mask(raw, '\r') & inside;
            if ((crs & ~last) != 0) return stop(s, Walk::Stop::line);  // a CR that ends no line
            const std::size_t chars = before - (crs != 0);
            if (chars >= limit) return stop(s, Walk::Stop::line);
            // What the line holds: h is the first byte sought in it, the others follow.
            bool holdsletter = false, holdsmark = false;
            std::size_t j = i;
            do {
                const char c = p[hits[j]];
                if (c == kCtrlZ) return stop(s, Walk::Stop::line);  // the data ends in the line
                holdsletter |= c == letter;
                holdsmark |= c == mark;
            } while (++j < count && hits[j] < s + before);
            if (holdsmark) [[unlikely]] {
                const std::string_view whole(raw, before + 1);
                if (whole == kBodyEnd || whole == kBodyEndCrLf) return stop(s + before + 1, Walk::Stop::bodyend);
            }
            if (room - written < kWalkRoom) return stop(s, Walk::Stop::room);
            // Copied whether taken or not; only a taken line moves the output on.
            const bool take = static_cast<bool>(static_cast<unsigned>(holdsletter) &
                                                static_cast<unsigned>(raw[0] != '%'));
            char* to = out + written;
            copy64(to, raw);
            to[chars] = '\r';
            to[chars + 1] = '\n';
            written += (chars + 2) & (std::size_t{0} - static_cast<std::size_t>(take));
            taken += take;
            next = s + before + 1;
        }
        // On behind the lines gone through and the lines without either byte, up to the
        // start of the line that holds the chunk's end (in the last round, the data's end).
        const std::size_t upto = std::min(span, kChunk);
        const std::size_t from = upto > 64 ? upto - 64 : 0;
        std::size_t on = next;
        if (const std::uint64_t lfs = Simd::mask(p + from, '\n') & firstbits(upto - from); lfs != 0) {
            on = std::max(on, from + 64 - static_cast<std::size_t>(std::countl_zero(lfs)));
        }
        if (span <= kChunk || on == 0) return stop(on, Walk::Stop::line);
        read += on;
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
