// Plot files read and written under DOS text conventions on binary file access: the first
// Ctrl-Z ends the data, the pieces read drop every CR byte and each "\n" of a piece
// written goes out as CR LF, while the reader's window and the writer's put give bytes
// as they stand on disk; offsets are positions on disk. Each reader and each writer has
// one fixed buffer (a writer on a write queue trades a full one for an empty one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "os/file.h"

namespace varnok {

class Sink;
class WriteQueue;

// Bytes that the scans and copies may read or write past the end of a buffer's data.
inline constexpr std::size_t kScanSlack = 64;

// Reads a plot file as it stands on disk, a buffer at a time, up to the first Ctrl-Z.
class TextReader {
public:
    static constexpr std::size_t kBufferSize = 1 << 18;
    static constexpr std::size_t kMaxPiece = 160;

    TextReader();
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a regular file for reading only.
    os::Opened open(const char* path);
    // The system's error code of a failed open (Opened::failed), 0 when it gave none.
    int openerror() const { return openerror_; }
    // Positions at a disk offset from the start of the file.
    bool seek(std::int64_t offset);
    // The bytes read ahead and not yet taken, as they stand on disk, up to the Ctrl-Z that
    // ends the data; kScanSlack readable bytes follow them.
    std::string_view window() const { return {buf_ + pos_, end_ - pos_}; }
    // Takes the first n bytes of the window.
    void take(std::size_t n) { pos_ += n; }
    // Reads more bytes into the window (keeping the untaken ones); false when none came,
    // at the end of the data or on a read error.
    bool more();
    // True when no bytes follow the window: the data ends there.
    bool ended() const { return eof_; }
    // The next piece: up to and including the next "\n", but never more than limit
    // (<= kMaxPiece) characters, CRs dropped; the rest of a longer line is the next piece.
    // False at the end of the data. The piece stays valid until the next call.
    bool next(std::size_t limit, std::string_view& piece);
    // Disk offset of the first byte not yet taken.
    std::int64_t tell() const { return base_ + static_cast<std::int64_t>(pos_); }
    bool failed() const { return error_; }
    // The file's size when it was opened, and its name.
    std::int64_t size() const { return opened_.size; }
    const std::string& path() const { return path_; }
    // False when the file's size, modification time or status-change time is no longer
    // what it was when it was opened, or more bytes were read than it then held.
    bool unchanged() const;

private:
    os::Handle h_ = os::kNoHandle;
    std::unique_ptr<char[]> storage_;
    char* buf_;               // kBufferSize + kScanSlack bytes
    std::size_t pos_ = 0;     // next byte not taken in buf_
    std::size_t end_ = 0;     // end of the data in buf_
    std::int64_t base_ = 0;   // disk offset of buf_[0]
    std::int64_t readto_ = 0; // disk offset after the last byte read
    bool eof_ = false;        // nothing more to read after end_
    bool error_ = false;
    int openerror_ = 0;
    os::Stamp opened_;
    std::string path_;
    char piece_[kMaxPiece];
};

// Writes a plot file or a section of one; every failed write is remembered.
class TextWriter {
public:
    static constexpr std::size_t kBufferSize = 1 << 20;

    explicit TextWriter(std::size_t size = kBufferSize);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Where the bytes go from now on (the writer does not own the handle).
    void attach(os::Handle h) { h_ = h; }
    // Full buffers go to the queue's thread to be written, instead of being written here.
    void queueto(WriteQueue* q) { queue_ = q; }
    // Full buffers go to the sink, here, instead of to a handle.
    void sinkto(Sink* sink) { sink_ = sink; }
    // Where the bytes go when the buffer is first written out: the handle that open gives
    // then, so that what never fills the buffer never needs a file.
    void attachlater(std::function<os::Handle()> open) { open_ = std::move(open); }
    bool attached() const { return h_ != os::kNoHandle || sink_ != nullptr; }
    // The bytes not yet written out; clear() drops them.
    std::string_view buffered() const { return {buf_.get(), used_}; }
    void clear() { used_ = 0; }
    // Writes a piece, whose only "\n" can be its last character, with CR LF for it.
    void write(std::string_view piece);
    // Writes bytes as they stand.
    void put(const char* data, std::size_t len);
    // Room for at least `least` (<= the buffer's size) bytes at the end of the buffer,
    // flushed first if need be, with kScanSlack more behind: written with commit(n).
    char* room(std::size_t least) {
        if (size_ - used_ < least) flush();
        return buf_.get() + used_;
    }
    void commit(std::size_t n) { used_ += n; }
    // Writes out what the buffer holds; false when this or any earlier write failed.
    bool flush();
    bool failed() const { return error_; }
    // The bytes written so far, those in the buffer included.
    std::int64_t written() const { return flushed_ + static_cast<std::int64_t>(used_); }
    // The system's error code of the first failure, 0 when it gave none.
    int errorcode() const { return code_; }

private:
    void fail();

    os::Handle h_ = os::kNoHandle;
    WriteQueue* queue_ = nullptr;
    Sink* sink_ = nullptr;
    std::function<os::Handle()> open_;
    std::size_t size_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    std::int64_t flushed_ = 0;
    bool error_ = false;
    int code_ = 0;
};

}  // namespace varnok
