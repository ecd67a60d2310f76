// Prolog copy, page sorting and closing line.
#include "sorting/passes.h"

namespace varnok {

Fault copyprolog(SortedOutput& out, TextReader& in1, const Layout& layout, std::int64_t& total,
                 std::string_view boxline, std::string_view hiresline, std::string_view signature) {
    if (!in1.seek(0)) return Fault::read;
    std::string_view piece;
    bool linestart = true;
    const auto replace = [&](std::string_view head, std::string_view& line) {
        // Only a whole line is replaced: a line longer than kPrologLimit comes in several pieces,
        // and none of them qualifies. An empty replacement leaves the line as it is.
        if (line.empty() || !linestart || !piece.starts_with(head) || !piece.ends_with('\n')) return;
        piece = line;
        // Used up, so a second line with the same head is copied unchanged.
        line = {};
    };
    const bool copy = out.takesprolog();
    bool first = true;
    while (in1.tell() < layout.bodyoffset && in1.next(kPrologLimit, piece)) {
        // The empty head matches whatever the first line holds.
        if (first) replace("", signature);
        first = false;
        replace("%%BoundingBox:", boxline);
        replace("%%HiResBoundingBox:", hiresline);
        // Judged on the piece after replacement, so a replacement must end in LF or the next line
        // is taken for its continuation.
        linestart = piece.ends_with('\n');
        if (copy) out.out().write(piece);
        ++total;
    }
    // Reading must stop exactly at the body, where the walk begins; ending short of it or running
    // past it is a read fault.
    if (in1.tell() != layout.bodyoffset) return Fault::read;
    // Written out at once, so that an output that takes nothing is found before the passes.
    if (!out.drain()) return Fault::write;
    out.forgetold();
    return Fault::none;
}

Fault sortinputpage(TextReader& in, Sections& sections, SortedOutput& out, int input, const Tick& tick,
              BodyEnd& end) {
    sections.out = out.sections(input);
    end = walkbody(in, sections, kPassLimit, tick);
    if (in.failed()) return Fault::read;
    for (TextWriter* w : sections.out) {
        if (w->failed()) return Fault::write;
    }
    return Fault::none;
}

bool nextpage(TextReader& in, std::string& header) {
    std::string_view piece;
    // The piece is consumed even when it starts no page; header changes only on success.
    if (!in.next(kPassLimit, piece) || !ispagestart(piece)) return false;
    header = piece;
    return true;
}

Fault finishoutput(SortedOutput& out, Kind kind, std::int64_t& total) {
    // Must precede commit, which flushes the writer and then ends the queue.
    if (kind == Kind::ps) out.out().write(kBodyEnd);
    if (!out.commit()) return Fault::write;
    if (kind == Kind::ps) ++total;
    return Fault::none;
}

}  // namespace varnok
