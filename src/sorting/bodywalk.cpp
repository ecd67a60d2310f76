// The body walk, a chunk of the read buffer at a time: first bit masks of the chunk's
// line ends, CRs and the four letters (sorting/scan.h); then each piece is read off the
// masks and copied as it stands on disk into every section whose letter it holds: a short
// line off 64 bits of each mask, a longer or cut piece by searching the masks. Pieces with
// a CR inside are put together byte by byte.
#include "sorting/bodywalk.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "sorting/plotformat.h"
#include "sorting/scan.h"

namespace varnok {

namespace {

// The scans compare each byte with an input's four letters at once.
static_assert(kSectionsPerInput == 4);
constexpr unsigned kAllSections = (1u << kSectionsPerInput) - 1;

// The 64 bits of a mask from bit `from` on.
inline std::uint64_t bitsfrom(const std::uint64_t* mask, std::size_t from) {
    const std::size_t w = from / 64, b = from % 64;
    return mask[w] >> b | (mask[w + 1] << 1) << (63 - b);
}

// Whether a mask has a bit in [from, to).
inline bool anyin(const std::uint64_t* mask, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    std::size_t w = from / 64;
    const std::size_t last = (to - 1) / 64;
    std::uint64_t bits = mask[w] & (~std::uint64_t{0} << (from % 64));
    for (; w < last; bits = mask[++w]) {
        if (bits != 0) return true;
    }
    const std::size_t end = to - 64 * last;  // 1 to 64
    return (bits & (end == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1)) != 0;
}

// The first bit at or after from, n when there is none below n.
inline std::size_t nextbit(const std::uint64_t* mask, std::size_t from, std::size_t n) {
    std::size_t w = from / 64;
    const std::size_t words = (n + 63) / 64;
    if (w >= words) return n;
    std::uint64_t bits = mask[w] & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++w == words) return n;
        bits = mask[w];
    }
    return 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
}

// Whether a piece that ends in its line end, with text bytes before it as they stand on
// disk, is the body's end. Being shorter than 64 bytes, it is always read as a short line
// (or byte by byte, with a CR inside), never as a longer piece.
static_assert(kBodyEnd.size() + 1 < 64);
inline bool isbodyend(const char* piece, std::size_t text) {
    return piece[0] == 's' && text + 1 == kBodyEnd.size() && std::memcmp(piece, kBodyEnd.data(), text) == 0;
}

// Where a chunk's pieces go in each section: room for all of them, taken from the
// section's buffer before the chunk and given back after it. A fifth place takes the
// pieces of no section, so that a piece can be copied before it is known to be wanted.
struct Cursors {
    static constexpr std::size_t kRoom = 2 * kChunk;  // a chunk's bytes, and a CR per line
    static constexpr std::size_t kNone = kSectionsPerInput;
    std::array<char*, kNone + 1> start{}, at{};
    std::array<std::int64_t, kNone + 1> taken{};
    char none[kChunk + 2 * 64];

    explicit Cursors(Sections& s) {
        for (std::size_t k = 0; k < kSectionsPerInput; ++k) start[k] = at[k] = s.out[k]->room(kRoom);
        start[kNone] = at[kNone] = none;
    }
    void giveback(Sections& s) {
        for (std::size_t k = 0; k < kSectionsPerInput; ++k) {
            s.out[k]->commit(static_cast<std::size_t>(at[k] - start[k]));
            s.counts[k].fetch_add(taken[k], std::memory_order_relaxed);
        }
    }
    // Copies a piece: as it stands when it ends in CR LF or has no line end, with a CR
    // put before a bare "\n". Short pieces are copied 64 bytes at once, which the
    // buffers' slack allows.
    void copy(std::size_t k, const char* src, std::size_t len, bool bare) {
        char* to = at[k];
        if (len <= 64) {
            std::memcpy(to, src, 64);
        } else {
            std::memcpy(to, src, len);
        }
        if (bare) {
            to[len - 1] = '\r';
            to[len++] = '\n';
        }
        at[k] = to + len;
        ++taken[k];
        at[kNone] = none;
    }
};

// One chunk of the body as the walk reads it: its bytes and their masks, and the section
// bit of each letter.
struct Chunk {
    const char* p;
    std::size_t n;
    bool last;  // the chunk ends the data
    std::size_t limit;
    const Masks& m;
    const std::uint8_t* section;
};

// What became of the piece at the walk's place: taken (written to its sections or
// dropped), the body's end, left for another path, or none as the data has ended.
enum class Step { taken, bodyend, other, end };

// A line of at most 64 bytes without a CR inside, the common one: what it holds is read
// off 64 bits of each mask.
inline Step shortline(const Chunk& c, Cursors& to, std::size_t& i) {
    const std::uint64_t nls = bitsfrom(c.m.nl, i);
    if (nls == 0) return Step::other;
    const auto d = static_cast<std::size_t>(std::countr_zero(nls));
    const std::uint64_t crs = bitsfrom(c.m.cr, i);
    const bool crlf = d > 0 && (crs >> (d - 1) & 1);
    const std::size_t text = d - crlf;
    const std::uint64_t inside = (std::uint64_t{1} << text) - 1;
    if (text >= c.limit || (crs & inside) != 0) return Step::other;
    const std::size_t from = i;
    const char* piece = c.p + from;
    i += d + 1;
    if (isbodyend(piece, text)) return Step::bodyend;
    if (piece[0] == '%') return Step::taken;
    // The letters' sections, one bit each. The first is found without a branch on whether
    // there is one, and the piece copied to it, or to no section.
    std::uint64_t hits = bitsfrom(c.m.letter, from) & inside;
    const std::size_t at = hits != 0 ? static_cast<std::size_t>(std::countr_zero(hits)) : 0;
    unsigned sections = c.section[static_cast<unsigned char>(piece[at])];
    sections &= hits != 0 ? kAllSections : 0u;
    for (hits &= hits - 1; hits != 0; hits &= hits - 1) {
        sections |= c.section[static_cast<unsigned char>(piece[std::countr_zero(hits)])];
    }
    to.copy(static_cast<std::size_t>(std::countr_zero(sections | 1u << Cursors::kNone)), piece, d + 1, !crlf);
    for (sections &= sections - 1; sections != 0; sections &= sections - 1) {
        to.copy(static_cast<std::size_t>(std::countr_zero(sections)), piece, d + 1, !crlf);
    }
    return Step::taken;
}

// The sections of the letters in text bytes at from, one bit each.
unsigned sectionsof(const Chunk& c, std::size_t from, std::size_t text) {
    unsigned sections = 0;
    for (std::size_t at = from; at < from + text; at += 64) {
        std::uint64_t hits = bitsfrom(c.m.letter, at);
        if (from + text - at < 64) hits &= (std::uint64_t{1} << (from + text - at)) - 1;
        for (; hits != 0; hits &= hits - 1) {
            sections |= c.section[static_cast<unsigned char>(c.p[at + static_cast<std::size_t>(std::countr_zero(hits))])];
        }
    }
    return sections;
}

// A longer line without a CR inside, a piece of limit characters cut from a longer one,
// or the last unended line at the end of the data. Other: a CR inside, or the piece goes
// on past the chunk.
Step longpiece(const Chunk& c, Cursors& to, std::size_t& i) {
    const std::size_t e = nextbit(c.m.nl, i, c.n);
    std::size_t len = 0, text = 0;  // bytes of the piece on disk, of its text
    bool ended = false;             // the piece ends in its line end
    if (e < c.n) {
        const bool crlf = e > i && (c.m.cr[(e - 1) / 64] >> ((e - 1) % 64) & 1);
        text = e - i - crlf;
        if (text < c.limit && !anyin(c.m.cr, i, i + text)) {
            len = e + 1 - i;
            ended = true;
        }
    }
    if (len == 0) {
        const std::size_t upto = e < c.n ? e : c.n;
        if (i + c.limit <= upto && !anyin(c.m.cr, i, i + c.limit)) {
            len = text = c.limit;
        } else if (c.last && e == c.n && !anyin(c.m.cr, i, c.n)) {
            len = text = c.n - i;
        } else {
            return Step::other;
        }
    }
    const std::size_t from = i;
    i += len;
    if (c.p[from] == '%') return Step::taken;
    const bool bare = ended && len == text + 1;
    for (unsigned sections = sectionsof(c, from, text); sections != 0; sections &= sections - 1) {
        to.copy(static_cast<std::size_t>(std::countr_zero(sections)), c.p + from, len, bare);
    }
    return Step::taken;
}

// The chunk's pieces from i on, as far as the masks can take them.
Step walkchunk(const Chunk& c, Sections& s, std::size_t& i) {
    Cursors to(s);
    while (i < c.n) {
        Step step = shortline(c, to, i);
        if (step == Step::other) step = longpiece(c, to, i);
        if (step != Step::taken) {
            to.giveback(s);
            return step;
        }
    }
    to.giveback(s);
    return Step::taken;
}

// A piece put together byte by byte by the reader.
Step bytewise(TextReader& in, Sections& s, std::size_t limit) {
    std::string_view piece;
    if (!in.next(limit, piece)) return Step::end;
    if (piece == kBodyEnd) return Step::bodyend;
    if (piece.front() == '%') return Step::taken;
    for (std::size_t k = 0; k < kSectionsPerInput; ++k) {
        if (piece.find(s.letters[k]) != std::string_view::npos) {
            s.out[k]->write(piece);
            ++s.counts[k];
        }
    }
    return Step::taken;
}

// A piece the masks cannot take at i: one with a CR inside (or at the chunk's start,
// where nothing else takes it) is read byte by byte. Taken: the masks still stand for
// the bytes after it, from the new i on. Other: the walk goes on with a new chunk at i.
Step bytewiseinchunk(TextReader& in, Sections& s, const Chunk& c, std::size_t& i) {
    if (i != 0 && !anyin(c.m.cr, i, std::min(c.n, i + c.limit + 1))) return Step::other;
    const std::int64_t at = in.tell();
    const Step step = bytewise(in, s, c.limit);
    if (step != Step::taken) return step;
    i += static_cast<std::size_t>(in.tell() - at);
    return i < c.n && in.window().data() == c.p + i ? Step::taken : Step::other;
}

}  // namespace

BodyEnd walkbody(TextReader& in, Sections& s, std::size_t limit, const Tick& progress, bool portable) {
    static const MaskScan fastest = fastestscan();
    const MaskScan scan = portable ? scanportable : fastest;
    Masks m;
    std::uint8_t section[256] = {};  // the bit of each letter's section
    for (std::size_t k = 0; k < kSectionsPerInput; ++k) section[static_cast<unsigned char>(s.letters[k])] |= 1u << k;
    for (;;) {
        const std::string_view window = in.window();
        if (window.size() < kChunk && !in.ended()) {
            in.more();
            if (progress) progress();
            continue;
        }
        if (window.empty()) return BodyEnd::end;
        const std::size_t n = std::min(window.size(), kChunk);
        scan(window.data(), n, s.letters, m);
        const Chunk chunk{window.data(), n, n == window.size() && in.ended(), limit, m, section};
        Step step = Step::taken;
        for (std::size_t i = 0; i < n && step == Step::taken;) {
            const std::size_t from = i;
            step = walkchunk(chunk, s, i);
            in.take(i - from);
            if (step == Step::other) step = bytewiseinchunk(in, s, chunk, i);
        }
        if (step == Step::bodyend) return BodyEnd::bodyend;
        if (step == Step::end) return BodyEnd::end;
    }
}

}  // namespace varnok
