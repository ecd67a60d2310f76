// Huffman's construction over a heap of subtrees; a code too long for its limit is built
// again from counts halved, which flattens the tree, until it fits.
#include "deflate/huffman.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace varnok::deflate {

namespace {

// The depth of each counted symbol in a Huffman tree of the counts (two counted at least).
std::vector<std::uint8_t> treedepths(const std::vector<std::uint32_t>& counts) {
    using Node = std::pair<std::uint64_t, std::size_t>;  // weight, node
    std::priority_queue<Node, std::vector<Node>, std::greater<>> heap;
    std::vector<std::size_t> parent;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        parent.push_back(0);
        if (counts[s] > 0) heap.push({counts[s], s});
    }
    while (heap.size() > 1) {
        const Node a = heap.top();
        heap.pop();
        const Node b = heap.top();
        heap.pop();
        parent.push_back(0);
        parent[a.second] = parent[b.second] = parent.size() - 1;
        heap.push({a.first + b.first, parent.size() - 1});
    }
    // Parents come after their children: depths found from the root down.
    std::vector<std::uint8_t> depth(parent.size(), 0);
    for (std::size_t n = parent.size() - 1; n-- > 0;) {
        if (parent[n] != 0) depth[n] = static_cast<std::uint8_t>(depth[parent[n]] + 1);
    }
    depth.resize(counts.size());
    return depth;
}

}  // namespace

std::vector<std::uint8_t> codelengths(std::vector<std::uint32_t> counts, unsigned maxbits) {
    auto counted = std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c > 0; });
    for (std::size_t s = 0; counted < 2 && s < counts.size(); ++s) {
        if (counts[s] == 0) counts[s] = 1, ++counted;
    }
    for (;;) {
        std::vector<std::uint8_t> lengths = treedepths(counts);
        if (*std::max_element(lengths.begin(), lengths.end()) <= maxbits) return lengths;
        for (std::uint32_t& c : counts) c = c == 0 ? 0 : c / 2 + 1;
    }
}

std::vector<Code> canonicalcodes(const std::vector<std::uint8_t>& lengths) {
    std::vector<unsigned> perlength(16, 0), next(16, 0);
    for (const std::uint8_t l : lengths) ++perlength[l];
    perlength[0] = 0;
    for (unsigned l = 1, code = 0; l < 16; ++l) {
        code = (code + perlength[l - 1]) << 1;
        next[l] = code;
    }
    std::vector<Code> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const unsigned l = lengths[s];
        if (l == 0) continue;
        const unsigned code = next[l]++;
        unsigned reversed = 0;
        for (unsigned i = 0; i < l; ++i) reversed |= ((code >> i) & 1u) << (l - 1 - i);
        codes[s] = {static_cast<std::uint16_t>(reversed), static_cast<std::uint8_t>(l)};
    }
    return codes;
}

}  // namespace varnok::deflate
