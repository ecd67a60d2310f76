// Flate compression of our own, for the builds without zlib (the browser's): a zlib
// stream of one block of the fixed Huffman codes over matches found in hash chains.
#pragma once

#include <string>
#include <string_view>

namespace varnok::deflate {

// bytes as a zlib stream (header, deflate data, Adler-32), as a PDF's FlateDecode reads it.
std::string zlibstream(std::string_view bytes);

}  // namespace varnok::deflate
