// The hash chains: the newest position first, followed back to at most kChain positions,
// as far as the window reaches.
#include "deflate/matcher.h"

#include <algorithm>
#include <cstring>

namespace varnok::deflate {

namespace {

constexpr unsigned kHashBits = 15;
constexpr int kChain = 8;           // positions tried for a match
constexpr unsigned kNiceLength = 32;  // a match this long ends the search

}  // namespace

Matcher::Matcher(std::string_view data) : data_(data), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {}

std::uint32_t Matcher::hash(std::size_t pos) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos);
    const std::uint32_t three = p[0] | (p[1] << 8) | (p[2] << 16);
    return (three * 2654435761u) >> (32 - kHashBits);
}

void Matcher::insert(std::size_t pos) {
    if (pos + kMinLength > data_.size()) return;
    std::int64_t& head = head_[hash(pos)];
    prev_[pos % kWindow] = head;
    head = static_cast<std::int64_t>(pos);
}

// How many of the bytes at earlier and at pos agree, up to limit.
std::size_t Matcher::common(std::size_t earlier, std::size_t pos, std::size_t limit) const {
    const char* a = data_.data() + earlier;
    const char* b = data_.data() + pos;
    std::size_t n = 0;
    while (n + 8 <= limit && std::memcmp(a + n, b + n, 8) == 0) n += 8;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

Match Matcher::longest(std::size_t pos) const {
    Match best;
    if (pos + kMinLength > data_.size()) return best;
    const std::size_t limit = std::min<std::size_t>(kMaxLength, data_.size() - pos);
    std::size_t length = kMinLength - 1;  // a match must be longer than this
    std::int64_t earlier = head_[hash(pos)];
    for (int tries = kChain; tries > 0 && earlier >= 0; --tries) {
        const auto at = static_cast<std::size_t>(earlier);
        if (at >= pos || pos - at > kWindow) break;
        // A match longer than the best so far must agree in its last byte first.
        if (data_[at + length] == data_[pos + length]) {
            const std::size_t n = common(at, pos, limit);
            if (n > length) {
                length = n;
                best = {static_cast<unsigned>(n), static_cast<unsigned>(pos - at)};
                if (n >= kNiceLength || n == limit) break;
            }
        }
        const std::int64_t before = prev_[at % kWindow];
        if (before >= earlier) break;  // the slot holds a newer position's link
        earlier = before;
    }
    return best;
}

}  // namespace varnok::deflate
