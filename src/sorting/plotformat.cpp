// Telling the kind of a plot and where its body begins.
#include "sorting/plotformat.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "drawing/number.h"
#include "sorting/prologscan.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// A whole number at s[i]: one digit or more.
bool wholenumber(std::string_view s, std::size_t& i) {
    const std::size_t from = i;
    while (i < s.size() && isdigit(s[i])) ++i;
    return i > from;
}

// A number at s[i]: an optional minus sign, digits, and a decimal point with digits
// after it or none.
bool number(std::string_view s, std::size_t& i) {
    if (i < s.size() && s[i] == '-') ++i;
    if (!wholenumber(s, i)) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        return wholenumber(s, i);
    }
    return true;
}

}  // namespace

bool ispagestart(std::string_view piece) { return piece.ends_with('\n') && readpagestart(piece); }

std::optional<PageStart> readpagestart(std::string_view line) {
    constexpr std::string_view kHead = "gsave ";
    constexpr std::string_view kTail = " SelectPage";
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (!line.starts_with(kHead) || !line.ends_with(kTail)) return std::nullopt;
    const std::string_view middle = line.substr(kHead.size(), line.size() - kHead.size() - kTail.size());
    std::size_t i = 0;
    if (!wholenumber(middle, i) || i >= middle.size() || middle[i] != ' ') return std::nullopt;
    const std::size_t space = i++;
    if (!wholenumber(middle, i) || i != middle.size()) return std::nullopt;
    PageStart page;
    std::size_t at = 0;
    drawing::readnumber(middle, at, page.row, {});
    at = space + 1;
    drawing::readnumber(middle, at, page.column, {});
    return page;
}

bool isdrawingline(std::string_view piece) {
    constexpr std::string_view kLetters = "labcsoph";
    if (piece.size() < 4 || !piece.ends_with('\n')) return false;
    const char letter = piece[piece.size() - 2];
    if (kLetters.find(letter) == std::string_view::npos || piece[piece.size() - 3] != ' ') return false;
    const std::string_view numbers = piece.substr(0, piece.size() - 3);
    std::size_t i = 0;
    for (;;) {
        if (!number(numbers, i)) return false;
        if (i == numbers.size()) return true;
        if (numbers[i++] != ' ') return false;
    }
}

namespace {

// Whether a piece read in the prolog is the one that ends it.
bool endsprolog(std::string_view piece) { return piece == kPrologEnd; }

// Whether a whole line, as it stands on disk up to and including its "\n", ends a prolog:
// read in prolog pieces (every piece but the last kPrologLimit characters long, CRs not
// counted), its last piece ends it.
bool lineendsprolog(std::string_view line) {
    const auto crs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\r'));
    const std::size_t last = (line.size() - crs) % kPrologLimit;  // characters of the last piece
    if (last != kPrologEnd.size()) return false;
    char piece[kPrologLimit];
    std::size_t k = last, i = line.size();
    while (k > 0) {
        const char c = line[--i];
        if (c != '\r') piece[--k] = c;
    }
    return endsprolog({piece, last});
}

// A line that does not end in the reader's window: read in prolog pieces, up to its end.
bool piecesendprolog(TextReader& in, std::int64_t& after) {
    std::string_view piece;
    while (in.next(kPrologLimit, piece)) {
        if (endsprolog(piece)) {
            after = in.tell();
            return true;
        }
        if (piece.back() == '\n') break;
    }
    return false;
}

}  // namespace

// A line that ends a prolog holds the byte 'P', which a drawing line never does, so only
// the lines around a 'P' are looked at: each byte is read once, and looked at once by
// memchr.
Scan scanlines(TextReader& in, std::int64_t limit, std::int64_t& after) {
    while (in.tell() < limit) {
        const std::string_view window = in.window();  // starts at a line start
        const auto last = window.rfind('\n');
        if (last == std::string_view::npos) {
            if (!in.ended() && window.size() < TextReader::kBufferSize) {
                in.more();
            } else if (window.empty()) {
                return Scan::ended;
            } else if (piecesendprolog(in, after)) {
                return Scan::found;
            }
            continue;
        }
        const std::string_view lines = window.substr(0, last + 1);
        for (std::size_t at = lines.find('P'); at != std::string_view::npos; at = lines.find('P', at)) {
            const auto nl = lines.rfind('\n', at);
            const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
            const std::size_t end = lines.find('\n', at) + 1;
            if (lineendsprolog(lines.substr(start, end - start))) {
                after = in.tell() + static_cast<std::int64_t>(end);
                return Scan::found;
            }
            at = end;
        }
        in.take(lines.size());
        if (!in.more() && in.window().empty()) return Scan::ended;
    }
    return Scan::limit;
}

namespace {

// The rest of a plot from a line start: whether a line ends a prolog, and where. A large
// rest is read in two halves at once.
bool findprologend(TextReader& in, std::int64_t& after) {
    if (kThreads && in.size() - in.tell() >= kHalves) return findprologendinhalves(in, after);
    return scanlines(in, INT64_MAX, after) == Scan::found;
}

}  // namespace

bool findlayout(TextReader& in, Layout& layout) {
    if (!in.seek(0)) return false;
    std::string_view piece;
    for (std::int64_t before = in.tell(); in.next(kPrologLimit, piece); before = in.tell()) {
        if (endsprolog(piece)) {
            layout = {Kind::ps, in.tell()};
            return true;
        }
        if (!isdrawingline(piece)) continue;
        // A drawing line ends in its line end: what follows is read whole lines at a time.
        std::int64_t after = 0;
        if (findprologend(in, after)) {
            layout = {Kind::ps, after};
            return true;
        }
        if (in.failed()) return false;
        layout = {Kind::eps, before};
        return true;
    }
    return false;
}

}  // namespace varnok
