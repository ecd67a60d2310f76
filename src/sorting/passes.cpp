// Prolog copy, page sorting and closing line.
#include "sorting/passes.h"

#include "console/conio.h"

namespace varnok {

Fault definition(SortedOutput& out, TextReader& in1, const Layout& layout, const char* outputfile,
                 std::int64_t& zeilennummer) {
    if (!in1.seek(0)) return Fault::read;
    std::string_view piece;
    while (in1.tell() < layout.bodyoffset && in1.next(kPrologLimit, piece)) {
        out.out().write(piece);
        ++zeilennummer;
    }
    if (in1.tell() != layout.bodyoffset) return Fault::read;
    // Written out at once, so that an output that takes nothing is found before the passes.
    if (!out.drain()) return Fault::write;
    textcolor(kGreen);
    cprintf("File saving as >%s<   -  Definition transformed\n\r", outputfile);
    return Fault::none;
}

Fault filtern(TextReader& in, Sections& sections, SortedOutput& out, int input, BodyEnd& end) {
    sections.out = out.sections(input);
    end = walkbody(in, sections, kPassLimit, input == 0 ? liverowstick : nullptr);
    if (in.failed()) return Fault::read;
    for (TextWriter* w : sections.out) {
        if (w->failed()) return Fault::write;
    }
    return Fault::none;
}

bool nextpage(TextReader& in, std::string& header) {
    std::string_view piece;
    if (!in.next(kPassLimit, piece) || !ispagestart(piece)) return false;
    header = piece;
    return true;
}

Fault kopiererest(SortedOutput& out, Kind kind, std::int64_t& upznr) {
    if (kind == Kind::ps) out.out().write(kBodyEnd);
    if (!out.commit()) return Fault::write;
    if (kind == Kind::ps) ++upznr;
    textcolor(kGreen);
    cprintf("Succesfully done");
    return Fault::none;
}

}  // namespace varnok
