// Plot files read and written under DOS text conventions on binary file access: every
// CR byte is dropped on reading, the first Ctrl-Z ends the file, each "\n" is written as
// CR LF, and offsets are positions on disk. Each open file has one fixed buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace varnok {

// Reads a plot file in pieces: up to and including the next "\n", but never more than
// a given number of characters; the rest of a longer line is the next piece.
class TextReader {
public:
    static constexpr std::size_t kBufferSize = 1 << 18;
    static constexpr std::size_t kMaxPiece = 160;

    TextReader();
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a regular file for reading only; false when it cannot be opened or is no
    // regular file (then notregular() tells).
    bool open(const char* path);
    bool notregular() const { return notregular_; }
    // Positions at a disk offset from the start of the file.
    bool seek(std::int64_t offset);
    // The next piece of at most limit (<= kMaxPiece) characters; false at the end of the
    // file or on a read error. The piece stays valid until the next call.
    bool next(std::size_t limit, std::string_view& piece);
    // The line at the position as it stands on disk, when it is plain: it ends in LF or
    // CR LF, holds no other CR and, its line end counted as one, is no longer than limit,
    // so that it is one piece. The reader moves past it; false, and the reader stays,
    // for any other line. Like the whole buffer, the line has kScanSlack readable bytes
    // after it.
    bool plainline(std::size_t limit, std::string_view& raw);
    // Skips whole lines that hold neither byte a nor byte b, without cutting them into
    // pieces: no piece of such a line can hold either. Stops at the start of the first
    // line that holds one of them and returns the one found first in it (or 0 when the
    // line is too long to tell within the buffer); -1 at the end of the file. a and b
    // may be the same byte.
    int skiplines(char a, char b);
    // The bytes read ahead and not yet taken, as they stand on disk, with kScanSlack
    // readable bytes after them; they may hold the Ctrl-Z that ends the data. skip(n)
    // takes the first n of them, which must hold none.
    std::string_view buffered() const { return {buf_ + pos_, end_ - pos_}; }
    void skip(std::size_t n) {
        pos_ += n;
        clean_ = std::max(clean_, pos_);
    }
    // Disk offset of the first byte not yet read.
    std::int64_t tell() const { return base_ + static_cast<std::int64_t>(pos_); }
    bool failed() const { return error_; }

private:
    // The next disk offset at or after `from` that holds a byte, -1 when none is among the
    // buffer's bytes looked at for a Ctrl-Z; remembers how far it looked, so that no byte
    // is scanned twice.
    struct Finder {
        char byte = 0;
        std::int64_t at = -1;       // offset of the last byte found
        std::int64_t scanned = 0;   // everything before this offset has been looked at
    };
    std::int64_t find(Finder& f, std::int64_t from);
    bool fill();
    // Looks for a Ctrl-Z among the buffer's bytes up to upto that have not been looked
    // at; the first one ends the data.
    void scanctrlz(std::size_t upto);
    std::size_t lookahead(std::size_t limit);
    static constexpr std::size_t kCleanAhead = 4096;  // bytes looked at, at the least
    bool nextslow(std::size_t limit, std::string_view& piece);

    int fd_ = -1;
    std::unique_ptr<char[]> storage_;
    char* buf_;               // kBufferSize + kScanSlack bytes of storage_, on a cache line
    std::size_t pos_ = 0;     // next unread byte in buf_
    std::size_t end_ = 0;     // end of the data in buf_
    std::size_t clean_ = 0;   // the bytes of buf_ before this hold no Ctrl-Z
    std::int64_t base_ = 0;   // disk offset of buf_[0], data or not
    bool eof_ = false;        // nothing more to read after end_
    bool error_ = false;
    bool notregular_ = false;
    char piece_[kMaxPiece];   // a piece put together from scattered bytes
    Finder finda_, findb_;
};

// Writes a plot file; every failed write or close is remembered and reported by close().
class TextWriter {
public:
    // Large: each write() call, above all an appending one, costs the file system a fixed
    // amount besides its bytes (a third of the writing time at 64 KiB a call).
    static constexpr std::size_t kBufferSize = 1 << 20;
    enum class Mode { create, append };

    TextWriter();
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Create empties or creates the file; Append puts every write at its end.
    bool open(const char* path, Mode mode);
    // Writes a piece, whose only "\n" can be its last character, with CR LF for it.
    void write(std::string_view piece);
    // Writes a plain line as it stands on disk (see TextReader::plainline), ending in CR LF.
    void writeraw(std::string_view raw);
    // Room for at least `least` (<= kBufferSize) bytes at the end of the buffer, flushed
    // first if need be: they are written with commit(n), n being at most the room's size.
    char* room(std::size_t least, std::size_t& size) {
        if (kBufferSize - used_ < least) flush();
        size = kBufferSize - used_;
        return buf_ + used_;
    }
    void commit(std::size_t n) { used_ += n; }
    // Flushes and closes; false when any write or the close failed.
    bool close();
    bool failed() const { return error_; }

private:
    void put(const char* data, std::size_t len);
    void flush();

    int fd_ = -1;
    std::unique_ptr<char[]> storage_;
    char* buf_;               // kBufferSize + kScanSlack bytes of storage_, on a cache line
    std::size_t start_ = 0;   // first byte of buf_ not yet written, as far into its line as
                              // it will lie in the file
    std::size_t used_ = 0;    // end of the bytes in buf_
    bool error_ = false;
};

}  // namespace varnok
