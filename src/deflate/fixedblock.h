// A deflate block of the fixed Huffman codes, written bit by bit into a string.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::deflate {

class FixedBlock {
public:
    // Starts the stream's last block (BFINAL set, BTYPE fixed) at the end of out.
    explicit FixedBlock(std::string& out);
    void literal(unsigned char byte);
    // A copy of length (3 to 258) bytes from distance (1 to 32768) bytes back.
    void match(unsigned length, unsigned distance);
    // The end of the block, the last byte filled with zero bits.
    void finish();

private:
    void bits(std::uint32_t value, unsigned count);
    void symbol(unsigned symbol);

    std::string& out_;
    std::uint64_t pending_ = 0;  // bits not yet written, the first in the lowest bit
    unsigned count_ = 0;
};

}  // namespace varnok::deflate
