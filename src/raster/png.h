// A PNG written front to back a row at a time: grayscale, one bit a pixel, its pHYs giving
// the resolution, its rows in one zlib stream across IDAT chunks, compressed by zlib where
// the build has it, else by VARNOK's own deflate (the browser's page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sorting/textfile.h"

namespace varnok {

class RowDeflater;

class PngWriter {
public:
    explicit PngWriter(TextWriter& out);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The signature and the header of an image width by height pixels at dpi.
    void begin(std::int64_t width, std::int64_t height, double dpi);
    // The next row, its pixels packed from the most significant bit on, a set bit black.
    void row(const std::uint8_t* bits);
    // The rest of the stream and the end; false when compressing failed.
    bool finish();

private:
    void chunk(const char type[4], const std::string& data);
    void idat(bool all);

    TextWriter& out_;
    std::unique_ptr<RowDeflater> deflater_;
    std::size_t rowbytes_ = 0;
    std::string line_;    // a row as the stream takes it: its filter byte, then the pixels
    std::string packed_;  // compressed, not yet in a chunk
    bool failed_ = false;
};

// The CRC-32 of PNG's chunks, over bytes, continued from crc.
std::uint32_t pngcrc(const std::string& bytes, std::uint32_t crc = 0);

}  // namespace varnok
