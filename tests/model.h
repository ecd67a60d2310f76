// The plain reading and sorting rules, one byte at a time and with whole strings: an
// obviously right model that the fast code is held to, in the tests and the fuzzer.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::model {

struct Piece {
    std::string text;
    std::int64_t tell;  // disk offset after the piece
    bool operator==(const Piece&) const = default;
};

inline void PrintTo(const Piece& p, std::ostream* os) {
    *os << '"';
    for (char c : p.text) {
        if (c == '\n') *os << "\\n";
        else if (static_cast<unsigned char>(c) < 32) *os << "\\x" << std::hex << int(c) << std::dec;
        else *os << c;
    }
    *os << "\"@" << p.tell;
}

// Pieces from a disk offset on: CRs are dropped, the first Ctrl-Z ends the file, a piece
// ends after "\n" or at the limit without taking the CRs that follow.
inline std::vector<Piece> pieces(std::string_view data, std::size_t limit, std::size_t from = 0) {
    std::vector<Piece> out;
    std::size_t end = data.find('\x1a', from);
    if (end == std::string_view::npos) end = data.size();
    std::size_t pos = from;
    for (;;) {
        std::string piece;
        while (piece.size() < limit && pos < end) {
            const char c = data[pos++];
            if (c == '\r') continue;
            piece += c;
            if (c == '\n') break;
        }
        if (piece.empty()) return out;
        out.push_back({piece, static_cast<std::int64_t>(pos)});
    }
}

inline std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Disk offset after the prolog's end line, -1 when there is none.
inline std::int64_t bodyoffset(std::string_view plot) {
    for (const Piece& p : pieces(plot, 79)) {
        if (p.text == "gsave 0 0 SelectPage\n") return p.tell;
    }
    return -1;
}

struct Sorted {
    std::string output;
    std::int64_t total = 0;
    std::int64_t counts[8] = {};
};

// The sorted file of a pair whose prologs both end.
inline Sorted sort(std::string_view one, std::string_view two) {
    Sorted s;
    std::string out;
    for (const Piece& p : pieces(one, 79)) {
        out += p.text;
        ++s.total;
        if (p.text == "gsave 0 0 SelectPage\n") break;
    }
    const std::string_view letters = "labcsoph";
    for (std::size_t pass = 0; pass < 8; ++pass) {
        const std::string_view plot = pass < 4 ? one : two;
        const auto from = static_cast<std::size_t>(bodyoffset(plot));
        for (const Piece& p : pieces(plot, 159, from)) {
            if (p.text == "showpage grestore\n") break;
            if (p.text[0] == '%' || p.text.find(letters[pass]) == std::string::npos) continue;
            out += p.text;
            ++s.counts[pass];
        }
        s.total += s.counts[pass];
    }
    out += "showpage grestore\n";
    ++s.total;
    s.output = crlf(out);
    return s;
}

}  // namespace varnok::model
