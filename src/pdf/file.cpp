// The PDF file's objects, streams and cross-reference table.
#include "pdf/file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#if defined(VARNOK_LIBDEFLATE)
#include <libdeflate.h>
#elif defined(VARNOK_ZLIB)
#include <zlib.h>
#else
#include "deflate/deflate.h"
#endif

#include "drawing/decimal.h"

namespace varnok {

namespace {

// Turns page content into numbered PDF objects, noting the byte offset at which each begins so
// that finish() can write the table readers seek by. content() gathers bytes in pending_, submit()
// deflates them and stream() writes the object, while compressed() and form() take bytes deflated
// beforehand. Each page runs from beginpage() to endpage(), and finish() comes last, once. Numbers
// 1 to 3 are held back for the catalog, page tree and information dictionary, so a page can name
// its parent before that is written. A failure to compress is kept in failed_ and reported by
// finish().
constexpr std::int64_t kCatalog = 1, kPages = 2, kInfo = 3, kFirstPage = 4;

using drawing::whole;

// Points to at most three decimals.
std::string points(double v) { return drawing::decimal(v, 3); }

// The code points of valid UTF-8, or false.
bool utf8(std::string_view s, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence's length; 0 marks a byte that can lead none,
        // such as a continuation byte.
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) return false;
        // The mask drops the length bits: for C3 A9, n is 2, C3 & 1F is 3, and the loop makes (3
        // << 6) | 29 = E9. On a false return out may already hold earlier code points.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t >> 6) != 2) return false;
            c = (c << 6) | (t & 0x3F);
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string pdfstring(std::string_view s) {
    bool ascii = true;
    for (const char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::vector<char32_t> codes;
    // Text that is not ASCII but fails to decode falls through to the literal form below, byte by
    // byte in octal.
    if (!ascii && utf8(s, codes)) {
        // UTF-16BE behind its byte order mark, as a hex string.
        std::string hex = "<FEFF";
        char buf[8];
        const auto unit = [&](unsigned u) {
            std::snprintf(buf, sizeof buf, "%04X", u);
            hex += buf;
        };
        for (char32_t c : codes) {
            if (c < 0x10000) {
                unit(static_cast<unsigned>(c));
            } else {
                // U+1F600 less 0x10000 is F600: its upper bits give D83D, its lower ten DE00.
                unit(0xD800 + static_cast<unsigned>((c - 0x10000) >> 10));
                unit(0xDC00 + static_cast<unsigned>((c - 0x10000) & 0x3FF));
            }
        }
        return hex + ">";
    }
    std::string out = "(";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            char buf[8];
            // Three digits in each case, so that a digit following in the text is not read as part
            // of the escape.
            std::snprintf(buf, sizeof buf, "\\%03o", b);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + ")";
}

std::string pdfdate(std::string_view epoch) {
    long long t = 0;
    const auto [end, error] = std::from_chars(epoch.data(), epoch.data() + epoch.size(), t);
    // The whole text must be the number: "12x" stops short of the end and is refused. The upper
    // bound is the last second of the year 9999, which keeps the year to four digits.
    if (error != std::errc() || end != epoch.data() + epoch.size() || epoch.empty() || t < 0 ||
        t > 253402300799LL) {
        return {};
    }
    // The civil date of a day count since 1970-01-01.
    const long long days = t / 86400, secs = t % 86400;
    // Years are counted from March here, so a leap day falls at a year's end, in eras of 400 years
    // (146097 days). Day 59 gives z 719527, era 4, doe 135139, yoe 370, doy 0 and mp 0: 1 March
    // 1970. January and February belong to the next civil year, hence the 1 added to year.
    const long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "D:%04lld%02lld%02lld%02lld%02lld%02lldZ", year, month, day, secs / 3600,
                  secs / 60 % 60, secs % 60);
    return buf;
}

namespace {

// A threshold, not a ceiling: content() tests it after appending, so a stream can be longer.
constexpr std::size_t kStreamSize = 1 << 18;  // content bytes per stream
#if defined(VARNOK_LIBDEFLATE)
// libdeflate's level: on a board-shaped pair of 1,000,000 lines 1 wrote 0.93 of zlib's
// bytes at its level 1 in 0.78 of the run's time; 2 to 6 were slower than zlib.
constexpr int kLevel = 1;

// A compressor that a thread keeps from one content stream to the next, so that its state
// is taken once; a zlib stream out, as zlib writes.
class Deflater {
public:
    Deflater() : c_(libdeflate_alloc_compressor(kLevel)) {}
    ~Deflater() { libdeflate_free_compressor(c_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool compress(std::string_view bytes, std::string& out) {
        out.clear();
        if (c_ == nullptr) return false;
        out.resize(libdeflate_zlib_compress_bound(c_, bytes.size()));
        // The buffer has the library's worst-case size, so the output fits; a return of 0 means
        // failure and leaves out empty.
        const std::size_t written = libdeflate_zlib_compress(c_, bytes.data(), bytes.size(), out.data(), out.size());
        out.resize(written);
        return written != 0;
    }

private:
    libdeflate_compressor* c_;
};
#elif defined(VARNOK_ZLIB)
// Flate's level: on a board-shaped pair of 1,000,000 lines 1 wrote 0.65 of ps2pdf's bytes,
// 4 wrote 0.59 in 1.25 times the run's time.
constexpr int kLevel = 1;

// A deflate stream that a thread keeps from one content stream to the next, reset for each,
// so that its 256 KiB of state are taken once: the same bytes as compress2.
class Deflater {
public:
    Deflater() { ready_ = deflateInit(&z_, kLevel) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // A content stream is far below zlib's 4 GiB at a time.
    bool compress(std::string_view bytes, std::string& out) {
        out.clear();
        const uLong bound = compressBound(static_cast<uLong>(bytes.size()));
        // zlib counts its input and output room in uInt, so the bound is checked before the casts
        // below. deflateReset readies the kept state for a new stream, also after one that failed.
        if (!ready_ || bound > std::numeric_limits<uInt>::max() || deflateReset(&z_) != Z_OK) return false;
        out.resize(bound);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uInt>(bytes.size());
        z_.next_out = reinterpret_cast<Bytef*>(out.data());
        z_.avail_out = static_cast<uInt>(bound);
        // With room for the worst case, one call with Z_FINISH takes all the input and ends the
        // stream; anything but Z_STREAM_END is a failure and empties out.
        const bool done = deflate(&z_, Z_FINISH) == Z_STREAM_END;
        out.resize(done ? bound - z_.avail_out : 0);
        return done;
    }

private:
    z_stream z_{};
    bool ready_ = false;
};
#endif

}  // namespace

bool compress(std::string_view bytes, std::string& out) {
#if defined(VARNOK_LIBDEFLATE) || defined(VARNOK_ZLIB)
    // One per thread, so threads can compress at once without sharing state or locking.
    thread_local Deflater deflater;
    return deflater.compress(bytes, out);
#else
    out = deflate::zlibstream(bytes);
    return !out.empty();
#endif
}

// offsets_ starts with four slots: 0, which stays unused, and the three that finish() fills in.
// The bytes above 0x7F in the second line mark the file as binary.
PdfFile::PdfFile(TextWriter& out) : out_(out), offsets_(kFirstPage, 0) { put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

// All output must pass through here: offset_ is the sum of the lengths put, and the
// cross-reference table is built from it.
void PdfFile::put(std::string_view s) {
    out_.put(s.data(), s.size());
    offset_ += static_cast<std::int64_t>(s.size());
}

// The offset is noted before the header is written, as the table must point at the object's
// number. The caller writes the body and "endobj" before beginning another object.
std::int64_t PdfFile::beginobject() {
    const auto number = static_cast<std::int64_t>(offsets_.size());
    offsets_.push_back(offset_);
    put(whole(number) + " 0 obj\n");
    return number;
}

void PdfFile::beginpage(double width, double height) {
    width_ = width;
    height_ = height;
    pending_.clear();
    streams_.clear();
}

void PdfFile::submit() {
    // A failure leaves packed_ empty; the object is still written and the numbering goes on.
    if (!compress(pending_, packed_)) failed_ = true;
    stream(packed_);
    pending_.clear();
}

void PdfFile::stream(std::string_view bytes) {
    if (bytes.empty()) failed_ = true;  // a Flate stream is never empty
    streams_.push_back(beginobject());
    std::string dict = "<< /Length " + whole(static_cast<std::int64_t>(bytes.size()));
    dict += " /Filter /FlateDecode";
    // /Length counts the bytes alone, not the line end put before "endstream".
    put(dict + " >>\nstream\n");
    put(bytes);
    put("\nendstream\nendobj\n");
}

void PdfFile::content(std::string_view bytes) {
    // A piece is never split, so streams divide only between calls; each piece should end with a
    // complete operator or operand.
    pending_.append(bytes);
    if (pending_.size() >= kStreamSize) submit();
}

void PdfFile::compressed(std::string_view bytes) {
    // Content still waiting goes out first, since streams_ holds the order in which the page is
    // painted.
    if (!pending_.empty()) submit();
    stream(bytes);
}

void PdfFile::form(std::string_view bytes, const drawing::Box& box) {
    if (!pending_.empty()) submit();
    if (bytes.empty()) failed_ = true;
    forms_.push_back(beginobject());
    put("<< /Type /XObject /Subtype /Form /BBox [" + points(box.x0) + " " + points(box.y0) + " " + points(box.x1) +
        " " + points(box.y1) + "] /Length " + whole(static_cast<std::int64_t>(bytes.size())) +
        " /Filter /FlateDecode >>\nstream\n");
    put(bytes);
    put("\nendstream\nendobj\n");
    // The form's object is not among the page's streams; this operator draws it. Names count from
    // /F0 on each page, and endpage() ties them to object numbers.
    content("/F" + whole(static_cast<std::int64_t>(forms_.size() - 1)) + " Do\n");
}

void PdfFile::drawforms() {
    for (std::size_t k = 0; k < forms_.size(); ++k) content("/F" + whole(static_cast<std::int64_t>(k)) + " Do\n");
}

void PdfFile::endpage() {
    // A page given no content still gets one stream, made from empty input.
    if (!pending_.empty() || streams_.empty()) submit();
    const std::int64_t page = beginobject();
    kids_.push_back(page);
    std::string resources = "<< ";
    if (!forms_.empty()) {
        resources += "/XObject <<";
        for (std::size_t k = 0; k < forms_.size(); ++k) {
            resources += " /F" + whole(static_cast<std::int64_t>(k)) + " " + whole(forms_[k]) + " 0 R";
        }
        resources += " >> ";
    }
    // Cleared only now, after the resources have named them, so drawforms() must be called before
    // endpage().
    forms_.clear();
    std::string dict = "<< /Type /Page /Parent " + whole(kPages) + " 0 R /MediaBox [0 0 " + points(width_) + " " +
                       points(height_) + "] /Resources " + resources + ">> /Contents [";
    for (const std::int64_t s : streams_) dict += " " + whole(s) + " 0 R";
    put(dict + " ] >>\nendobj\n");
}

bool PdfFile::finish(const PdfDocument& doc) {
    // Fills in a reserved number's offset, where beginobject() would take a new number.
    const auto fixed = [this](std::int64_t number) {
        offsets_[static_cast<std::size_t>(number)] = offset_;
        put(whole(number) + " 0 obj\n");
    };
    fixed(kPages);
    put("<< /Type /Pages /Count " + whole(pages()) + " /Kids [");
    for (std::size_t k = 0; k < kids_.size(); ++k) {
        put(k % 8 == 0 ? "\n" : " ");
        put(whole(kids_[k]) + " 0 R");
    }
    put(" ] >>\nendobj\n");
    fixed(kCatalog);
    put("<< /Type /Catalog /Pages " + whole(kPages) + " 0 R /ViewerPreferences << /PrintScaling /None >> >>\nendobj\n");
    fixed(kInfo);
    std::string info = "<< /Title " + pdfstring(doc.title) + " /Producer (VARNOK 4.11)";
    // The date goes in unescaped, so it must have the form pdfdate() gives.
    if (!doc.creationdate.empty()) info += " /CreationDate (" + doc.creationdate + ")";
    put(info + " >>\nendobj\n");
    const std::int64_t xref = offset_;
    put("xref\n0 " + whole(static_cast<std::int64_t>(offsets_.size())) + "\n0000000000 65535 f \n");
    char entry[32];
    for (std::size_t k = 1; k < offsets_.size(); ++k) {
        // Each entry is exactly 20 bytes, the space before the line end included, as readers find
        // an object's entry by multiplying its number.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[k]));
        put(entry);
    }
    put("trailer\n<< /Size " + whole(static_cast<std::int64_t>(offsets_.size())) + " /Root " + whole(kCatalog) +
        " 0 R /Info " + whole(kInfo) + " 0 R >>\nstartxref\n" + whole(xref) + "\n%%EOF\n");
    // The flush comes first, so it happens even when compressing has failed.
    return out_.flush() && !failed_;
}

}  // namespace varnok
