// Telling the kind of a plot and where its body begins.
#include "sorting/plotformat.h"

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

bool ispagestart(std::string_view piece) {
    constexpr std::string_view kHead = "gsave ";
    constexpr std::string_view kTail = " SelectPage\n";
    if (!piece.starts_with(kHead) || !piece.ends_with(kTail)) return false;
    const std::string_view middle = piece.substr(kHead.size(), piece.size() - kHead.size() - kTail.size());
    std::size_t i = 0;
    if (!wholenumber(middle, i) || i >= middle.size() || middle[i++] != ' ') return false;
    return wholenumber(middle, i) && i == middle.size();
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

bool findlayout(TextReader& in, Layout& layout) {
    if (!in.seek(0)) return false;
    std::int64_t firstdrawing = -1;
    std::string_view piece;
    for (std::int64_t before = in.tell(); in.next(kPrologLimit, piece); before = in.tell()) {
        if (piece == kPrologEnd) {
            layout = {Kind::ps, in.tell()};
            return true;
        }
        if (firstdrawing < 0 && isdrawingline(piece)) firstdrawing = before;
    }
    if (firstdrawing < 0 || in.failed()) return false;
    layout = {Kind::eps, firstdrawing};
    return true;
}

}  // namespace varnok
