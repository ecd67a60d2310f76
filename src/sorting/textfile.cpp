// Block-buffered reading and writing of DOS text files.
#include "sorting/textfile.h"

#include "os/error.h"
#include "sorting/sink.h"
#include "sorting/writequeue.h"

#include <algorithm>
#include <cstring>

namespace varnok {

namespace {
// Moves plot bytes between disk and one fixed buffer in each direction. The reader refills its
// buffer through more(), which both next() and callers working on window() draw on, so the two
// ways of reading share one position. The writer gathers bytes through put() until the buffer is
// full, and flush() then passes them to the queue, else the sink, else the handle.
constexpr char kCtrlZ = 26;
}

TextReader::TextReader() : storage_(new char[kBufferSize + kScanSlack]), buf_(storage_.get()) {}

TextReader::~TextReader() { os::close(h_); }

os::Opened TextReader::open(const char* path) {
    os::clearerror();
    const os::Opened result = os::openread(path, h_);
    openerror_ = result == os::Opened::failed ? os::lasterror() : 0;
    path_ = path;
    if (result == os::Opened::ok && !os::stamp(h_, opened_)) error_ = true;
    return result;
}

bool TextReader::seek(std::int64_t offset) {
    pos_ = end_ = 0;
    base_ = readto_ = offset;
    eof_ = false;
    if (!os::seek(h_, offset)) {
        error_ = eof_ = true;
        return false;
    }
    return true;
}

// A window that already fills the buffer leaves no room, so this returns false with ended() still
// false; take bytes first.
bool TextReader::more() {
    if (eof_) return false;
    const std::size_t kept = end_ - pos_;
    std::memmove(buf_, buf_ + pos_, kept);
    // Keeps tell() steady across the move: base_ 1000 with pos_ 300 becomes base_ 1300 with pos_
    // 0.
    base_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    end_ = kept;
    const std::size_t before = end_;
    while (end_ < kBufferSize && !eof_) {
        const std::int64_t n = os::readsome(h_, buf_ + end_, kBufferSize - end_);
        if (n <= 0) {
            error_ = n < 0;
            eof_ = true;
            break;
        }
        // The first Ctrl-Z ends the data.
        const auto got = static_cast<std::size_t>(n);
        readto_ += n;
        if (const void* z = std::memchr(buf_ + end_, kCtrlZ, got)) {
            // Leaves the Ctrl-Z itself outside the window; as the first new byte it makes this
            // call return false.
            end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
            eof_ = true;
            break;
        }
        end_ += got;
    }
    return end_ > before;
}

bool TextReader::next(std::size_t limit, std::string_view& piece) {
    limit = std::clamp<std::size_t>(limit, 1, kMaxPiece);
    std::size_t n = 0;
    while (n < limit) {
        if (pos_ == end_ && !more()) break;
        const char c = buf_[pos_++];
        // A dropped CR doesn't count towards limit, and a rest of nothing but CRs gives no piece.
        if (c == '\r') continue;
        piece_[n++] = c;
        if (c == '\n') break;
    }
    piece = {piece_, n};
    return n > 0;
}

bool TextReader::unchanged() const {
    os::Stamp now;
    // readto_ also counts bytes read past a Ctrl-Z, as it is compared with the whole file's size.
    return !error_ && os::stamp(h_, now) && now == opened_ && readto_ <= opened_.size;
}

TextWriter::TextWriter(std::size_t size) : size_(size), buf_(new char[size + kScanSlack]) {}

// The first failure's code is taken at once, before another call can change it.
void TextWriter::fail() {
    if (!error_) code_ = queue_ != nullptr ? queue_->error() : sink_ != nullptr ? sink_->errorcode() : os::lasterror();
    error_ = true;
}

bool TextWriter::flush() {
    // Counted before the write is tried, so written() includes bytes that then fail.
    flushed_ += static_cast<std::int64_t>(used_);
    if (queue_ != nullptr) {
        if (used_ > 0) buf_ = queue_->write(std::move(buf_), used_);
        used_ = 0;
        if (queue_->failed()) fail();
        return !error_;
    }
    if (sink_ != nullptr) {
        if (used_ > 0 && !error_ && !sink_->take(buf_.get(), used_)) fail();
        used_ = 0;
        return !error_;
    }
    os::clearerror();
    if (used_ > 0 && h_ == os::kNoHandle && open_) {
        h_ = open_();
        if (h_ == os::kNoHandle) fail();
    }
    if (used_ > 0 && !error_ && !os::writeall(h_, buf_.get(), used_)) fail();
    // Emptied even after a failure, or put() would loop forever on a full buffer.
    used_ = 0;
    return !error_;
}

void TextWriter::put(const char* data, std::size_t len) {
    while (len > 0) {
        if (used_ == size_) flush();
        const std::size_t part = std::min(len, size_ - used_);
        std::memcpy(buf_.get() + used_, data, part);
        used_ += part;
        data += part;
        len -= part;
    }
}

void TextWriter::write(std::string_view piece) {
    if (piece.empty() || piece.back() != '\n') {
        put(piece.data(), piece.size());
        return;
    }
    // "ab\n" goes out as four bytes, and the CR and LF may fall into different buffers.
    put(piece.data(), piece.size() - 1);
    put("\r\n", 2);
}

}  // namespace varnok
