// A PDF file written front to back with bounded memory: numbered objects at 64-bit
// offsets; each page's content in streams, compressed with Flate (by libdeflate or zlib
// where one is built in, else by our own deflate), by the file or by the caller beforehand;
// at the end the page tree, catalog, information dictionary, cross-reference table and trailer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/page.h"
#include "sorting/textfile.h"

namespace varnok {

struct PdfDocument {
    std::string title;         // the information dictionary's /Title, as the plot names it
    std::string creationdate;  // "D:YYYYMMDDHHmmSSZ", or empty for none
};

class PdfFile {
public:
    explicit PdfFile(TextWriter& out);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A page of the given size in points, its content given with content() until
    // endpage(), which writes its dictionary behind its content streams.
    void beginpage(double width, double height);
    void content(std::string_view bytes);
    // A stream of the page's content that compress() made, after the content before it.
    void compressed(std::string_view bytes);
    // The same, as a form XObject of the page (its box in the content's coordinates where it
    // stands), drawn there; drawforms() draws all the page's forms again, in order, where
    // the content then stands: a drawing repeated on the page is held once.
    void form(std::string_view bytes, const drawing::Box& box);
    void drawforms();
    void endpage();
    // The page tree, catalog (viewers print at 100%), information and cross-reference
    // table; false when any write failed.
    bool finish(const PdfDocument& doc);
    std::int64_t pages() const { return static_cast<std::int64_t>(kids_.size()); }

private:
    std::int64_t beginobject();
    void put(std::string_view s);
    void submit();
    void stream(std::string_view bytes);

    TextWriter& out_;
    std::int64_t offset_ = 0;
    std::vector<std::int64_t> offsets_;  // of each object, by number (0 unused)
    std::vector<std::int64_t> kids_;     // the pages' object numbers
    double width_ = 0, height_ = 0;      // of the page being written
    std::string pending_;                // its content not yet handed on
    std::string packed_;                 // that compressed
    std::vector<std::int64_t> streams_;  // its streams' object numbers
    std::vector<std::int64_t> forms_;    // its forms' object numbers
    bool failed_ = false;                // compressing failed
};

// A content stream's bytes as they are written, into out (its storage kept):
// Flate-compressed; false when compressing failed.
bool compress(std::string_view bytes, std::string& out);

// A string as a PDF literal string: parentheses and backslashes escaped, bytes outside
// printable ASCII written in octal.
std::string pdfstring(std::string_view s);

// The creation date for a SOURCE_DATE_EPOCH value (seconds since 1970, UTC): empty when
// it is no whole number.
std::string pdfdate(std::string_view epoch);

}  // namespace varnok
