// Earlier copies of the bytes ahead, found through chains of the positions of each hash
// of three bytes within the last 32 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace varnok::deflate {

struct Match {
    unsigned length = 0;  // 0: none
    unsigned distance = 0;
};

class Matcher {
public:
    static constexpr unsigned kMinLength = 3, kMaxLength = 258;
    static constexpr std::size_t kWindow = 32768;

    explicit Matcher(std::string_view data);
    // Adds position pos to the chains; each position is added once, in order.
    void insert(std::size_t pos);
    // The longest match of the bytes at pos among the positions added, of kMinLength bytes
    // or more; length 0 when none.
    Match longest(std::size_t pos) const;

private:
    std::uint32_t hash(std::size_t pos) const;
    std::size_t common(std::size_t earlier, std::size_t pos, std::size_t limit) const;

    std::string_view data_;
    std::vector<std::int64_t> head_;  // the last position of each hash, -1 for none
    std::vector<std::int64_t> prev_;  // for each position in the window, the one before of its hash
};

}  // namespace varnok::deflate
