// Flate compression of our own, for the builds without zlib (the browser's): a zlib
// stream of deflate blocks over matches found in hash chains, each block in Huffman codes
// of its own counts or in the fixed codes, whichever is smaller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "deflate/bitwriter.h"

namespace varnok::deflate {

// bytes as a zlib stream (header, deflate data, Adler-32), as a PDF's FlateDecode reads it.
std::string zlibstream(std::string_view bytes);

// A zlib stream written into out a piece at a time, each piece deflated by itself (no match
// reaches back into the piece before), for bytes too many to hold at once (a PNG's rows).
class ZlibStream {
public:
    explicit ZlibStream(std::string& out);  // writes the header
    void add(std::string_view piece);       // its blocks, none the last
    void finish();                          // the last block and the Adler-32 of all pieces

private:
    std::string& out_;
    BitWriter bits_;
    std::uint32_t a_ = 1, b_ = 0;  // the Adler-32's sums so far
};

}  // namespace varnok::deflate
