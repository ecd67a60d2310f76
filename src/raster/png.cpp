// The PNG's chunks and its zlib stream of rows.
#include "raster/png.h"

#include <array>
#include <cmath>
#include <limits>

#if defined(VARNOK_ZLIB)
#include <zlib.h>
#else
#include <optional>

#include "deflate/deflate.h"
#endif

namespace varnok {

namespace {

constexpr std::size_t kChunk = 1 << 16;  // compressed bytes in an IDAT chunk

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

std::array<std::uint32_t, 256> crctable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

}  // namespace

std::uint32_t pngcrc(const std::string& bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = crctable();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

#if defined(VARNOK_ZLIB)
// The rows through zlib's deflate, as they come. Level 4: on an A4 board at 2400 dpi it took
// 0.33 of the run's time of level 6 for 1.18 times its bytes; level 1 took 0.74 of level 4's
// time for 1.30 times its bytes.
class RowDeflater {
public:
    RowDeflater() { ready_ = deflateInit(&z_, 4) == Z_OK; }
    ~RowDeflater() {
        if (ready_) deflateEnd(&z_);
    }
    bool add(const std::string& bytes, std::string& out, bool last) {
        if (!ready_) return false;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uInt>(bytes.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            unsigned char buf[1 << 14];
            z_.next_out = buf;
            z_.avail_out = sizeof buf;
            const int r = deflate(&z_, flush);
            if (r == Z_STREAM_ERROR) return false;
            out.append(reinterpret_cast<char*>(buf), sizeof buf - z_.avail_out);
            if (last ? r == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return true;
        }
    }

private:
    z_stream z_{};
    bool ready_ = false;
};
#else
// The rows through VARNOK's own deflate, a piece of rows at a time: a piece large enough
// that its matches find most of what a whole stream would.
class RowDeflater {
public:
    bool add(const std::string& bytes, std::string& out, bool last) {
        if (!stream_) stream_.emplace(out);
        pending_ += bytes;
        if (pending_.size() >= kPiece || last) {
            stream_->add(pending_);
            pending_.clear();
        }
        if (last) stream_->finish();
        return true;
    }

private:
    static constexpr std::size_t kPiece = 1 << 18;
    std::optional<deflate::ZlibStream> stream_;
    std::string pending_;
};
#endif

PngWriter::PngWriter(TextWriter& out) : out_(out), deflater_(std::make_unique<RowDeflater>()) {}
PngWriter::~PngWriter() = default;

void PngWriter::chunk(const char type[4], const std::string& data) {
    std::string c;
    put32(c, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    c += body;
    put32(c, pngcrc(body));
    out_.put(c.data(), c.size());
}

void PngWriter::begin(std::int64_t width, std::int64_t height, double dpi) {
    rowbytes_ = static_cast<std::size_t>((width + 7) / 8);
    line_.assign(rowbytes_ + 1, '\0');
    out_.put("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grayscale, deflate, no filter choice, no interlace
    chunk("IHDR", header);
    // Pixels a metre, as PNG gives the resolution.
    const auto permetre = static_cast<std::uint32_t>(std::llround(dpi / 0.0254));
    std::string phys;
    put32(phys, permetre);
    put32(phys, permetre);
    phys += '\x01';
    chunk("pHYs", phys);
}

void PngWriter::idat(bool all) {
    while (packed_.size() >= kChunk || (all && !packed_.empty())) {
        const std::size_t n = std::min(packed_.size(), kChunk);
        chunk("IDAT", packed_.substr(0, n));
        packed_.erase(0, n);
    }
}

void PngWriter::row(const std::uint8_t* bits) {
    // PNG's gray 0 is black: the set bits turned.
    for (std::size_t k = 0; k < rowbytes_; ++k) line_[k + 1] = static_cast<char>(~bits[k]);
    if (!deflater_->add(line_, packed_, false)) failed_ = true;
    idat(false);
}

bool PngWriter::finish() {
    if (!deflater_->add({}, packed_, true)) failed_ = true;
    idat(true);
    chunk("IEND", {});
    return !failed_;
}

}  // namespace varnok
