// The fixed codes of deflate: literals and lengths 7 to 9 bits, distances 5 bits, each
// code with its extra bits after it; codes are sent from their highest bit on.
#include "deflate/fixedblock.h"

#include <array>
#include <bit>

namespace varnok::deflate {

namespace {

struct Code {
    std::uint16_t bits;  // reversed, to be sent from the lowest bit
    std::uint8_t length;
};

constexpr std::uint32_t reversed(std::uint32_t code, unsigned length) {
    std::uint32_t r = 0;
    for (unsigned i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// The literal/length alphabet's fixed code, symbols 0 to 287.
constexpr std::array<Code, 288> kLiteralCodes = [] {
    std::array<Code, 288> codes{};
    for (unsigned s = 0; s < 288; ++s) {
        unsigned code = 0, length = 0;
        if (s < 144) {
            code = 0x30 + s, length = 8;
        } else if (s < 256) {
            code = 0x190 + (s - 144), length = 9;
        } else if (s < 280) {
            code = s - 256, length = 7;
        } else {
            code = 0xC0 + (s - 280), length = 8;
        }
        codes[s] = {static_cast<std::uint16_t>(reversed(code, length)), static_cast<std::uint8_t>(length)};
    }
    return codes;
}();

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

}  // namespace

FixedBlock::FixedBlock(std::string& out) : out_(out) { bits(0b011, 3); }

void FixedBlock::bits(std::uint32_t value, unsigned count) {
    pending_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += count;
    if (count_ >= 32) {
        const char bytes[4] = {static_cast<char>(pending_), static_cast<char>(pending_ >> 8),
                               static_cast<char>(pending_ >> 16), static_cast<char>(pending_ >> 24)};
        out_.append(bytes, 4);
        pending_ >>= 32;
        count_ -= 32;
    }
}

void FixedBlock::symbol(unsigned symbol) { bits(kLiteralCodes[symbol].bits, kLiteralCodes[symbol].length); }

void FixedBlock::literal(unsigned char byte) { symbol(byte); }

void FixedBlock::match(unsigned length, unsigned distance) {
    // Lengths 3 to 10 and distances 1 to 4 have codes of their own; length 258 has code 285.
    if (length == 258) {
        symbol(285);
    } else {
        const Split l = split(length - 3, 8, 2);
        symbol(257 + l.code);
        bits(l.extra, l.extrabits);
    }
    const Split d = split(distance - 1, 4, 1);
    bits(reversed(d.code, 5), 5);
    bits(d.extra, d.extrabits);
}

void FixedBlock::finish() {
    symbol(256);
    while (count_ > 0) {
        out_ += static_cast<char>(pending_);
        pending_ >>= 8;
        count_ = count_ > 8 ? count_ - 8 : 0;
    }
}

}  // namespace varnok::deflate
