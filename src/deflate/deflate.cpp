// The zlib stream around its blocks: each match is taken unless the next byte starts a
// longer one, and every position goes into the chains.
#include "deflate/deflate.h"

#include <algorithm>
#include <cstdint>

#include "deflate/bitwriter.h"
#include "deflate/block.h"
#include "deflate/matcher.h"

namespace varnok::deflate {

namespace {

constexpr unsigned kLazyBelow = 8;  // a shorter match waits a byte for a longer one

// The Adler-32's sums a and b carried on over bytes.
void adler32(std::string_view bytes, std::uint32_t& a, std::uint32_t& b) {
    constexpr std::uint32_t kBase = 65521;
    constexpr std::size_t kRun = 5552;  // bytes whose sums cannot overflow 32 bits
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t end = std::min(bytes.size(), i + kRun);
        for (; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
}

void putsum(std::string& out, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t sum = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(sum >> shift);
}

// The blocks of bytes; the last of them the stream's last where last is true.
void compressblocks(std::string_view bytes, BitWriter& out, bool last) {
    Block block;
    Matcher matcher(bytes);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        Match match = matcher.longest(pos);
        matcher.insert(pos);
        if (match.length == 0) {
            block.literal(static_cast<unsigned char>(bytes[pos++]));
            if (block.full()) block.write(out, false);
            continue;
        }
        while (match.length < kLazyBelow) {
            const Match next = matcher.longest(pos + 1);
            if (next.length <= match.length) break;
            block.literal(static_cast<unsigned char>(bytes[pos++]));
            matcher.insert(pos);
            match = next;
        }
        block.match(match.length, match.distance);
        for (const std::size_t end = pos + match.length; ++pos < end;) matcher.insert(pos);
        if (block.full()) block.write(out, false);
    }
    block.write(out, last);
}

}  // namespace

std::string zlibstream(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8 + 16);
    out += "\x78\x01";  // deflate with a 32 KiB window, no dictionary, fastest
    BitWriter bits(out);
    compressblocks(bytes, bits, true);
    bits.finish();
    std::uint32_t a = 1, b = 0;
    adler32(bytes, a, b);
    putsum(out, a, b);
    return out;
}

ZlibStream::ZlibStream(std::string& out) : out_(out), bits_(out) { out_ += "\x78\x01"; }

void ZlibStream::add(std::string_view piece) {
    if (piece.empty()) return;
    compressblocks(piece, bits_, false);
    adler32(piece, a_, b_);
}

void ZlibStream::finish() {
    Block().write(bits_, true);  // the last block, empty
    bits_.finish();
    putsum(out_, a_, b_);
}

}  // namespace varnok::deflate
