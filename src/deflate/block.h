// The literals and matches of a deflate block, gathered until the block is written in the
// codes that make it smallest: the fixed ones or codes of its own counts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "deflate/bitwriter.h"

namespace varnok::deflate {

class Block {
public:
    static constexpr std::size_t kMaxTokens = 1 << 15;

    void literal(unsigned char byte);
    // A copy of length (3 to 258) bytes from distance (1 to 32768) bytes back.
    void match(unsigned length, unsigned distance);
    bool full() const { return tokens_.size() >= kMaxTokens; }
    // Writes the block (last: the stream's last) and empties it.
    void write(BitWriter& out, bool last);

private:
    struct Token {
        std::uint16_t value;     // the byte, or the length
        std::uint16_t distance;  // 0 for a literal
    };
    std::vector<Token> tokens_;
    std::array<std::uint32_t, 286> litcounts_{};  // literals, the end, the lengths' codes
    std::array<std::uint32_t, 30> distcounts_{};
};

}  // namespace varnok::deflate
