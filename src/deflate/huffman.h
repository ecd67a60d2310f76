// Huffman codes of limited length from symbol counts, and their canonical form.
#pragma once

#include <cstdint>
#include <vector>

namespace varnok::deflate {

struct Code {
    std::uint16_t bits = 0;  // reversed, to be sent from the lowest bit
    std::uint8_t length = 0;  // 0: the symbol has no code
};

// The code lengths, at most maxbits, of a Huffman code for the counts: 0 for a count of 0.
// Two counted symbols or more make a complete code; fewer are given a second code.
std::vector<std::uint8_t> codelengths(std::vector<std::uint32_t> counts, unsigned maxbits);

// The canonical codes of those lengths (deflate's: shorter codes first, then by symbol).
std::vector<Code> canonicalcodes(const std::vector<std::uint8_t>& lengths);

}  // namespace varnok::deflate
