// The plain reading and sorting rules, one byte at a time and with whole strings: an
// obviously right model that the fast code is held to, in the tests and the fuzzer.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/shape.h"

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

inline constexpr std::string_view kPrologEnd = "gsave 0 0 SelectPage\n";
inline constexpr std::string_view kBodyEnd = "showpage grestore\n";

inline bool isdecimal(char c) { return c >= '0' && c <= '9'; }

// Digits from pos on, at least one; pos moves past them.
inline bool digits(std::string_view s, std::size_t& pos) {
    const std::size_t from = pos;
    while (pos < s.size() && isdecimal(s[pos])) ++pos;
    return pos > from;
}

// A line of an EPS drawing: numbers (an optional minus sign, digits, and optionally a
// decimal point with digits after it) separated by single spaces, a space, one operator
// letter and the line end, as in "97962 90412 116758 109208 90.0 b\n".
inline bool isdrawingline(std::string_view piece) {
    std::size_t pos = 0;
    for (;;) {
        if (pos < piece.size() && piece[pos] == '-') ++pos;
        if (!digits(piece, pos)) return false;
        if (pos < piece.size() && piece[pos] == '.') {
            ++pos;
            if (!digits(piece, pos)) return false;
        }
        if (pos == piece.size() || piece[pos] != ' ') return false;
        ++pos;
        const std::string_view tail = piece.substr(pos);
        if (tail.size() == 2 && std::string_view("labcsoph").find(tail[0]) != std::string_view::npos &&
            tail[1] == '\n') {
            return true;
        }
    }
}

// The line that starts a further page: "gsave R C SelectPage", R and C whole numbers
// (digits only), single spaces, nothing before or after but the line end.
inline bool ispageline(std::string_view piece) {
    if (!piece.starts_with("gsave ")) return false;
    std::size_t pos = 6;
    if (!digits(piece, pos) || pos == piece.size() || piece[pos++] != ' ') return false;
    if (!digits(piece, pos)) return false;
    return piece.substr(pos) == " SelectPage\n";
}

enum class Kind { none, ps, eps };

struct Page {
    std::string line;               // its "gsave R C SelectPage" line; empty for the first page
    std::vector<std::string> body;  // its body pieces, of at most 159 characters
};

struct Layout {
    Kind kind = Kind::none;
    std::int64_t bodyoffset = 0;      // where the prolog ends
    std::vector<std::string> prolog;  // pieces of at most 79 characters
    std::vector<Page> pages;          // one for an EPS plot
};

// How a plot is laid out. Read in pieces of 79 from the start, it is a PS plot when one
// piece is "gsave 0 0 SelectPage", its prolog ending with that piece; else an EPS plot
// when one piece is a drawing line, its prolog being the pieces before the first. A
// body is read in pieces of 159 from where the prolog ends, to a "showpage grestore"
// piece or the end of the file. In a PS plot a further page follows when the piece
// after that end is a page line; its body starts after it.
inline Layout layout(std::string_view plot) {
    Layout l;
    const std::vector<Piece> head = pieces(plot, 79);
    std::size_t end = 0;
    for (std::size_t i = 0; i < head.size() && l.kind == Kind::none; ++i) {
        if (head[i].text == kPrologEnd) l.kind = Kind::ps, end = i + 1;
    }
    for (std::size_t i = 0; i < head.size() && l.kind == Kind::none; ++i) {
        if (isdrawingline(head[i].text)) l.kind = Kind::eps, end = i;
    }
    if (l.kind == Kind::none) return l;
    for (std::size_t i = 0; i < end; ++i) l.prolog.push_back(head[i].text);
    const std::int64_t from = end > 0 ? head[end - 1].tell : 0;
    l.bodyoffset = from;
    const std::vector<Piece> rest = pieces(plot, 159, static_cast<std::size_t>(from));
    std::size_t i = 0;
    Page page;
    for (;;) {
        bool ended = false;
        while (i < rest.size() && !ended) {
            const std::string& text = rest[i++].text;
            if (text == kBodyEnd) ended = true;
            else page.body.push_back(text);
        }
        l.pages.push_back(std::move(page));
        if (l.kind == Kind::eps || !ended || i == rest.size() || !ispageline(rest[i].text)) return l;
        page = Page{rest[i++].text, {}};
    }
}

// Whether the first line (at most 43 characters) begins with the PostScript signature.
inline bool signed_(std::string_view plot) {
    const std::vector<Piece> first = pieces(plot, 43);
    return !first.empty() && first[0].text.starts_with("%!PS-Adob");
}

// The board a plot names in its header comments: the text after "%%Title:" without the
// blanks around it, of the first such line among the lines that start before the body and
// begin with "%", up to "%%EndComments"; each line read whole (CRs dropped) and cut at 4096
// characters. None where no such line is.
inline bool boardtitle(std::string_view plot, std::int64_t bodyoffset, std::string& title) {
    std::size_t end = plot.find('\x1a');
    if (end == std::string_view::npos) end = plot.size();
    for (std::size_t pos = 0; static_cast<std::int64_t>(pos) < bodyoffset && pos < end;) {
        std::string line;
        while (pos < end) {
            const char c = plot[pos++];
            if (c == '\n') break;
            if (c != '\r' && line.size() < 4096) line += c;
        }
        if (!line.starts_with('%') || line.starts_with("%%EndComments")) return false;
        if (!line.starts_with("%%Title:")) continue;
        const std::size_t from = line.find_first_not_of(" \t", 8);
        const std::size_t to = line.find_last_not_of(" \t");
        title = from == std::string::npos ? "" : line.substr(from, to + 1 - from);
        return true;
    }
    return false;
}

// Why a pair is not sorted; the first of them that holds.
enum class Failure { none, nosignature1, nosignature2, nodrawing1, nodrawing2, kinds, boards, pages, swapped };

// What the plain screen ends with when a run stops for a failure.
inline std::string failurescreen(Failure f, const std::string& one, const std::string& two) {
    const std::string end = " !\nOperation terminated !\n";
    switch (f) {
        case Failure::nosignature1:
        case Failure::nosignature2: return "No EAGLE - Postcript - File" + end;
        case Failure::nodrawing1: return "No drawing found in >" + one + "<" + end;
        case Failure::nodrawing2: return "No drawing found in >" + two + "<" + end;
        case Failure::kinds:
            return "Files >" + one + "< and >" + two + "< differ in kind (PS, EPS)" + end;
        case Failure::boards: return "Files >" + one + "< and >" + two + "< are plots of two boards" + end;
        case Failure::pages: return "Files >" + one + "< and >" + two + "< differ in pages" + end;
        case Failure::swapped: return "Files >" + one + "< and >" + two + "< seem swapped" + end;
        case Failure::none: break;
    }
    return "";
}

struct Sorted {
    Failure failure = Failure::none;
    std::string output;  // as written to disk
    std::int64_t total = 0;
    std::int64_t counts[8] = {};  // per pass, over all pages
};

// The sorted file of a pair: inputfile1's prolog; per page its page line (from the
// second page on), the lines of l, a, b, c of inputfile1's page, of s, o, p, h of
// inputfile2's same page, and for a PS plot "showpage grestore". The total counts every
// line written.
inline Sorted sort(std::string_view one, std::string_view two) {
    Sorted s;
    const Layout a = layout(one), b = layout(two);
    auto samepages = [&] {
        if (a.pages.size() != b.pages.size()) return false;
        for (std::size_t k = 0; k < a.pages.size(); ++k) {
            if (a.pages[k].line != b.pages[k].line) return false;
        }
        return true;
    };
    auto twoboards = [&] {
        std::string title1, title2;
        return boardtitle(one, a.bodyoffset, title1) && boardtitle(two, b.bodyoffset, title2) && title1 != title2;
    };
    if (!signed_(one)) s.failure = Failure::nosignature1;
    else if (!signed_(two)) s.failure = Failure::nosignature2;
    else if (a.kind == Kind::none) s.failure = Failure::nodrawing1;
    else if (b.kind == Kind::none) s.failure = Failure::nodrawing2;
    else if (a.kind != b.kind) s.failure = Failure::kinds;
    else if (twoboards()) s.failure = Failure::boards;
    else if (!samepages()) s.failure = Failure::pages;
    if (s.failure != Failure::none) return s;

    std::string out;
    for (const std::string& p : a.prolog) out += p;
    s.total = static_cast<std::int64_t>(a.prolog.size());
    const std::string_view letters = "labcsoph";
    for (std::size_t k = 0; k < a.pages.size(); ++k) {
        if (k > 0) {
            out += a.pages[k].line;
            ++s.total;
        }
        for (std::size_t pass = 0; pass < 8; ++pass) {
            for (const std::string& p : (pass < 4 ? a : b).pages[k].body) {
                if (p[0] == '%' || p.find(letters[pass]) == std::string::npos) continue;
                out += p;
                ++s.counts[pass];
                ++s.total;
            }
        }
        if (a.kind == Kind::ps) {
            out += kBodyEnd;
            ++s.total;
        }
    }
    s.output = crlf(out);
    // Swapped: no hole from the second plot, and a whole line of the first's pages that
    // draws one.
    bool holes = false;
    for (const Page& page : a.pages) {
        bool start = true;
        for (const std::string& p : page.body) {
            drawing::Shape shape;
            holes = holes || (start && p.ends_with('\n') && drawing::readshape(p, shape) && shape.op == 'h' && shape.v[2] > 0);
            start = p.ends_with('\n');
        }
    }
    if (s.counts[7] == 0 && holes) s.failure = Failure::swapped;
    return s;
}

}  // namespace varnok::model
