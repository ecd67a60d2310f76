// A block's codes and their header: the fixed codes, or Huffman codes of the block's
// counts sent as run-length coded code lengths, themselves in a Huffman code; whichever
// takes fewer bits.
#include "deflate/block.h"

#include <algorithm>
#include <bit>

#include "deflate/huffman.h"

namespace varnok::deflate {

namespace {

// A length or distance as its code's number, extra bits and their value: below `direct`
// each value has a code of its own; above, each doubling of the value is split into
// 2^split codes of equal ranges.
struct Split {
    unsigned code, extrabits, extra;
};

constexpr Split split(unsigned value, unsigned direct, unsigned split) {
    if (value < direct) return {value, 0, 0};
    const unsigned top = static_cast<unsigned>(std::bit_width(value)) - 1;  // value's highest bit
    const unsigned extrabits = top - split;
    const unsigned part = (value >> extrabits) & ((1u << split) - 1);
    const unsigned code = direct + (top - std::bit_width(direct - 1)) * (1u << split) + part;
    return {code, extrabits, value - (((1u << split) | part) << extrabits)};
}

// Lengths 3 to 10 and distances 1 to 4 have codes of their own; length 258 has the last.
Split lengthcode(unsigned length) { return length == 258 ? Split{28, 0, 0} : split(length - 3, 8, 2); }
Split distancecode(unsigned distance) { return split(distance - 1, 4, 1); }

constexpr unsigned kEnd = 256, kFirstLength = 257;

std::vector<std::uint8_t> fixedlitlengths() {
    std::vector<std::uint8_t> lengths(288, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    return lengths;
}

// The code lengths' alphabet: a length (0 to 15), 16 the last one again 3 to 6 times, 17
// and 18 a run of 3 to 10 and 11 to 138 zeros; the extra bits give the count.
struct Run {
    std::uint8_t symbol, extra;
};
constexpr std::array<std::uint8_t, 19> kRunExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which the header gives the code lengths' own lengths.
constexpr std::array<std::uint8_t, 19> kRunOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

std::vector<Run> runsof(const std::vector<std::uint8_t>& lengths) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t l = lengths[i];
        std::size_t same = 1;
        while (i + same < lengths.size() && lengths[i + same] == l) ++same;
        i += same;
        if (l == 0 && same >= 3) {
            for (; same >= 11; same -= std::min<std::size_t>(same, 138)) {
                runs.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(same, 138) - 11)});
            }
            if (same >= 3) runs.push_back({17, static_cast<std::uint8_t>(same - 3)}), same = 0;
        } else if (l != 0) {
            runs.push_back({l, 0});
            for (--same; same >= 3; same -= std::min<std::size_t>(same, 6)) {
                runs.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(same, 6) - 3)});
            }
        }
        for (; same > 0; --same) runs.push_back({l, 0});
    }
    return runs;
}

// A block's own codes and the header that gives them.
struct Header {
    std::vector<std::uint8_t> litlengths, distlengths;  // sent as far as the last code
    std::vector<Run> runs;
    std::vector<std::uint8_t> runlengths;  // of the run alphabet, 19
    std::size_t sentrunlengths = 4;        // how many, in kRunOrder
    std::uint64_t bits = 0;                // its size
};

}  // namespace

namespace {

template <std::size_t N>
std::vector<std::uint32_t> countsof(const std::array<std::uint32_t, N>& counts) {
    return {counts.begin(), counts.end()};
}

// The lengths as far as the last non-zero one, at least `least` of them.
std::vector<std::uint8_t> trimmed(std::vector<std::uint8_t> lengths, std::size_t least) {
    std::size_t n = lengths.size();
    while (n > least && lengths[n - 1] == 0) --n;
    lengths.resize(n);
    return lengths;
}

// The bits of the block's codes for those counts, without the extra bits (the same in
// either code).
template <std::size_t L, std::size_t D>
std::uint64_t codebits(const std::array<std::uint32_t, L>& lits, const std::vector<std::uint8_t>& litlengths,
                       const std::array<std::uint32_t, D>& dists, const std::vector<std::uint8_t>& distlengths) {
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < L; ++s) bits += std::uint64_t{lits[s]} * (s < litlengths.size() ? litlengths[s] : 0);
    for (std::size_t s = 0; s < D; ++s) bits += std::uint64_t{dists[s]} * (s < distlengths.size() ? distlengths[s] : 0);
    return bits;
}

template <std::size_t L, std::size_t D>
Header headerof(const std::array<std::uint32_t, L>& lits, const std::array<std::uint32_t, D>& dists) {
    Header h;
    h.litlengths = trimmed(codelengths(countsof(lits), 15), kFirstLength);
    h.distlengths = trimmed(codelengths(countsof(dists), 15), 1);
    std::vector<std::uint8_t> all = h.litlengths;
    all.insert(all.end(), h.distlengths.begin(), h.distlengths.end());
    h.runs = runsof(all);
    std::vector<std::uint32_t> runcounts(19, 0);
    for (const Run& r : h.runs) ++runcounts[r.symbol];
    h.runlengths = codelengths(runcounts, 7);
    for (std::size_t i = 0; i < kRunOrder.size(); ++i) {
        if (h.runlengths[kRunOrder[i]] != 0) h.sentrunlengths = std::max(h.sentrunlengths, i + 1);
    }
    h.bits = 5 + 5 + 4 + 3 * h.sentrunlengths;
    for (const Run& r : h.runs) h.bits += h.runlengths[r.symbol] + kRunExtraBits[r.symbol];
    return h;
}

void writeheader(BitWriter& out, const Header& h) {
    out.bits(static_cast<std::uint32_t>(h.litlengths.size() - kFirstLength), 5);
    out.bits(static_cast<std::uint32_t>(h.distlengths.size() - 1), 5);
    out.bits(static_cast<std::uint32_t>(h.sentrunlengths - 4), 4);
    for (std::size_t i = 0; i < h.sentrunlengths; ++i) out.bits(h.runlengths[kRunOrder[i]], 3);
    const std::vector<Code> runcodes = canonicalcodes(h.runlengths);
    for (const Run& r : h.runs) {
        out.bits(runcodes[r.symbol].bits, runcodes[r.symbol].length);
        out.bits(r.extra, kRunExtraBits[r.symbol]);
    }
}

}  // namespace

void Block::literal(unsigned char byte) {
    tokens_.push_back({byte, 0});
    ++litcounts_[byte];
}

void Block::match(unsigned length, unsigned distance) {
    tokens_.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
    ++litcounts_[kFirstLength + lengthcode(length).code];
    ++distcounts_[distancecode(distance).code];
}

void Block::write(BitWriter& out, bool last) {
    ++litcounts_[kEnd];
    static const std::vector<std::uint8_t> kFixedLits = fixedlitlengths(), kFixedDists(30, 5);
    const Header own = headerof(litcounts_, distcounts_);
    const bool fixed = codebits(litcounts_, kFixedLits, distcounts_, kFixedDists) <=
                       own.bits + codebits(litcounts_, own.litlengths, distcounts_, own.distlengths);
    out.bits(last ? 1 : 0, 1);
    out.bits(fixed ? 1 : 2, 2);
    if (!fixed) writeheader(out, own);
    const std::vector<Code> lits = canonicalcodes(fixed ? kFixedLits : own.litlengths);
    const std::vector<Code> dists = canonicalcodes(fixed ? kFixedDists : own.distlengths);
    for (const Token& t : tokens_) {
        if (t.distance == 0) {
            out.bits(lits[t.value].bits, lits[t.value].length);
            continue;
        }
        const Split l = lengthcode(t.value), d = distancecode(t.distance);
        out.bits(lits[kFirstLength + l.code].bits, lits[kFirstLength + l.code].length);
        out.bits(l.extra, l.extrabits);
        out.bits(dists[d.code].bits, dists[d.code].length);
        out.bits(d.extra, d.extrabits);
    }
    out.bits(lits[kEnd].bits, lits[kEnd].length);
    tokens_.clear();
    litcounts_.fill(0);
    distcounts_.fill(0);
}

}  // namespace varnok::deflate
