// Bits into a string, the first bit of each byte its lowest, as deflate packs them.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::deflate {

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // The count (at most 32) lowest bits of value, the lowest first.
    void bits(std::uint32_t value, unsigned count) {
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
    // The bits left, the last byte filled with zero bits.
    void finish() {
        for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0) {
            out_ += static_cast<char>(pending_);
            pending_ >>= 8;
        }
    }

private:
    std::string& out_;
    std::uint64_t pending_ = 0;  // bits not yet written, the first in the lowest bit
    unsigned count_ = 0;
};

}  // namespace varnok::deflate
