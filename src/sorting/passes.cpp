// Prolog copy, filter pass and closing line.
#include "sorting/passes.h"

#include <cstring>

#include "console/conio.h"
#include "sorting/linewalk.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

void sayfailure(std::string_view format, std::string_view name) {
    textcolor(kRed);
    cprintf(format, name);
}

bool definition(const char* outputfile, const char* inputfile1, std::int64_t& updateizeiger,
                std::int64_t& zeilennummer) {
    TextReader in;
    if (!in.open(inputfile1)) {
        sayfailure(kNotFound, inputfile1);
        return false;
    }
    TextWriter out;
    if (!out.open(outputfile, TextWriter::Mode::create)) {
        sayfailure(kCannotWrite, outputfile);
        return false;
    }
    const bool found = readprolog(in, [&](std::string_view piece) {
        out.write(piece);
        ++zeilennummer;
        return !out.failed();
    });
    const bool written = out.close();
    if (!written) {
        sayfailure(kCannotWrite, outputfile);
        return false;
    }
    if (!found) {
        sayfailure(in.failed() ? kCannotRead : kNoDrawing, inputfile1);
        return false;
    }
    updateizeiger = in.tell();
    textcolor(kGreen);
    cprintf("File saving as >%s<   -  Definition transformed\n\r", outputfile);
    return true;
}

// A line that holds the body's end holds this byte, and drawing lines never do.
constexpr char kBodyEndMark = 'w';

// The byte that marks the lines a pass must look at besides its letter's: none more
// when the letter is in the body's end itself.
constexpr char endmark(char letter) {
    return kBodyEnd.find(letter) != std::string_view::npos ? letter : kBodyEndMark;
}

// Digits of the widest count.
constexpr std::size_t kMaxCountDigits = 19;

// Writes every piece from the reader's position on, up to the body's end, that holds the
// letter and is no comment. Lines that hold neither the letter nor the body end's mark
// are skipped whole. The plain short lines are walked a buffer at a time; the others,
// and those the console wants counted one by one, are taken piece by piece.
static void passlines(TextReader& in, TextWriter& out, char letter, std::string_view label,
                      std::int64_t& objektzaehler) {
    std::string_view piece;
    std::size_t shown = label.size() + 1;  // length of the count row
    std::int64_t nextwider = 10;           // count at which the row grows by a digit
    // The first count shows at once, the later ones as often as the console asks.
    auto show = [&](bool first) {
        for (; objektzaehler >= nextwider; nextwider *= 10) ++shown;
        if (first || livedue(shown)) cprintf("%s%d\r", label, objektzaehler);
    };
    auto count = [&] {
        ++objektzaehler;
        show(objektzaehler == 1);
    };
    const char mark = endmark(letter);
    // Walked lines are counted many at a time, so the rows must allow leaving rewrites out.
    const bool walk = livecoalesces(label.size() + kMaxCountDigits);
    for (;;) {
        for (Walk w{.stop = Walk::Stop::room}; walk && w.stop == Walk::Stop::room;) {
            const std::string_view bytes = in.buffered();
            std::size_t size = 0;
            char* to = out.room(kWalkRoom, size);
            w = walklines(bytes.data(), bytes.size(), to, size, letter, mark, kPassLimit);
            in.skip(w.read);
            out.commit(w.written);
            if (w.taken != 0) {
                objektzaehler += w.taken;
                show(objektzaehler == w.taken);
            }
            if (w.stop == Walk::Stop::bodyend || out.failed()) return;
        }
        const int found = in.skiplines(letter, mark);
        if (found < 0) return;
        // Most lines are one piece with plain line ends: taken as they stand on disk.
        std::string_view raw;
        if (in.plainline(kPassLimit, raw)) {
            if (raw == kBodyEnd || raw == kBodyEndCrLf) return;
            if (raw.front() == '%') continue;
            // A whole line holds the letter that was found first in it.
            if (found != letter && std::memchr(raw.data(), letter, raw.size()) == nullptr) continue;
            out.writeraw(raw);
            count();
            if (out.failed()) return;
            continue;
        }
        do {
            if (!in.next(kPassLimit, piece)) return;
            if (piece == kBodyEnd) return;
            if (piece.front() == '%') continue;
            if (std::memchr(piece.data(), letter, piece.size()) == nullptr) continue;
            out.write(piece);
            count();
            if (out.failed()) return;
        } while (piece.back() != '\n');
    }
}

bool filtern(std::int64_t& upzeilennummer, const char* inputfile, std::int64_t updateizeigerfix,
             char upobjektfeld, std::string_view upobjektnamenakt, const char* outputfile) {
    std::int64_t objektzaehler = 0;
    std::string_view failure;
    const char* failedfile = inputfile;
    TextReader in;
    TextWriter out;
    if (!in.open(inputfile)) {
        failure = kNotFound;
    } else if (!out.open(outputfile, TextWriter::Mode::append)) {
        failure = kCannotWrite;
        failedfile = outputfile;
    } else {
        if (in.seek(updateizeigerfix)) {
            passlines(in, out, upobjektfeld, upobjektnamenakt, objektzaehler);
        }
        if (!out.close()) {
            failure = kCannotWrite;
            failedfile = outputfile;
        } else if (in.failed()) {
            failure = kCannotRead;
        }
    }
    upzeilennummer += objektzaehler;
    cprintf("%s%d\r", upobjektnamenakt, objektzaehler);
    cprintf("\n\r");
    if (failure.empty()) return true;
    sayfailure(failure, failedfile);
    return false;
}

bool kopiererest(const char* outputfile, std::int64_t& upznr) {
    TextWriter out;
    if (!out.open(outputfile, TextWriter::Mode::append)) {
        sayfailure(kCannotWrite, outputfile);
        return false;
    }
    out.write(kBodyEnd);
    if (!out.close()) {
        sayfailure(kCannotWrite, outputfile);
        return false;
    }
    ++upznr;
    textcolor(kGreen);
    cprintf("Succesfully done");
    return true;
}

}  // namespace varnok
