// Flate compression of our own, for the builds without zlib (the browser's): a zlib
// stream of deflate blocks over matches found in hash chains, each block in Huffman codes
// of its own counts or in the fixed codes, whichever is smaller.
#pragma once

#include <string>
#include <string_view>

namespace varnok::deflate {

// bytes as a zlib stream (header, deflate data, Adler-32), as a PDF's FlateDecode reads it.
std::string zlibstream(std::string_view bytes);

}  // namespace varnok::deflate
