// Both plots must be of one board where both name theirs in a "%%Title:" header comment.
#include <optional>
#include <string>
#include <string_view>

#include "checks/checks.h"
#include "console/messages.h"

namespace varnok {

namespace {

constexpr std::string_view kTitle = "%%Title:";
constexpr std::string_view kEndComments = "%%EndComments";
// A title longer than this is compared by its first characters.
constexpr std::size_t kTitleLimit = 4096;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The next line of the plot, without its line end, cut at kTitleLimit; false at the end of
// the data.
bool nextline(TextReader& in, std::string& line) {
    line.clear();
    std::string_view piece;
    bool any = false;
    while (in.next(TextReader::kMaxPiece, piece)) {
        any = true;
        const bool ends = piece.ends_with('\n');
        if (ends) piece.remove_suffix(1);
        if (line.size() < kTitleLimit) line.append(piece.substr(0, kTitleLimit - line.size()));
        if (ends) break;
    }
    return any;
}

}  // namespace

std::optional<std::string> boardtitle(TextReader& in, const Layout& layout) {
    if (!in.seek(0)) return std::nullopt;
    std::string line;
    // The header comments: the lines from the signature on that begin with "%", up to
    // "%%EndComments" or the body.
    while (in.tell() < layout.bodyoffset && nextline(in, line) && line.starts_with('%')) {
        if (line.starts_with(kTitle)) return std::string(trimmed(std::string_view(line).substr(kTitle.size())));
        if (line.starts_with(kEndComments)) break;
    }
    return std::nullopt;
}

int checkboards(const char* inputfile1, TextReader& in1, const Layout& one, const char* inputfile2, TextReader& in2,
                const Layout& two) {
    const std::optional<std::string> title1 = boardtitle(in1, one);
    if (in1.failed()) {
        sayfailure(kCannotRead, inputfile1);
        return 0;
    }
    const std::optional<std::string> title2 = boardtitle(in2, two);
    if (in2.failed()) {
        sayfailure(kCannotRead, inputfile2);
        return 0;
    }
    if (!title1 || !title2 || *title1 == *title2) return 1;
    sayfailure(kTwoBoards, inputfile1, inputfile2);
    return 0;
}

}  // namespace varnok
