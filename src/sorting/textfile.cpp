// Block-buffered reading and writing of DOS text files. The common line, ending in
// CR LF or LF and shorter than the limit, is found with one scan and handed out in
// place (or, for a pass, copied as it stands); anything else goes through a
// byte-by-byte path with the same results.
#include "sorting/textfile.h"

#include "sorting/bytescan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace varnok {

namespace {
constexpr char kCtrlZ = 26;
// Where the kernel copies a file's bytes to or from a few bytes past where they lie in
// their page, some machines copy two to four times slower (measured here): the buffers
// keep every byte as far into a cache line as it lies into one in the file.
constexpr std::size_t kAlign = 64;
char* cacheline(char* p) {
    return p + (kAlign - reinterpret_cast<std::uintptr_t>(p) % kAlign) % kAlign;
}
}

TextReader::TextReader()
    : storage_(new char[kBufferSize + kScanSlack + kAlign]()), buf_(cacheline(storage_.get())) {}

TextReader::~TextReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextReader::open(const char* path) {
    // Non-blocking, so that a FIFO without a writer is refused instead of waited for.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        notregular_ = true;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool TextReader::seek(std::int64_t offset) {
    pos_ = end_ = clean_ = 0;
    base_ = offset;
    eof_ = false;
    finda_ = {finda_.byte, -1, offset};
    findb_ = {findb_.byte, -1, offset};
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = eof_ = true;
        return false;
    }
    return true;
}

// Moves the unread bytes to the buffer's front (within its first cache line) and reads
// until the buffer is full or the file ends. True when new bytes came in; scanctrlz() looks at them for a Ctrl-Z.
bool TextReader::fill() {
    if (eof_) return false;
    const std::size_t before = end_ - pos_;
    // The unread bytes go where every byte lies as far into a cache line as on disk.
    const auto disk = static_cast<std::uint64_t>(base_) + pos_;  // offset of the unread bytes
    std::size_t start = static_cast<std::size_t>(disk % kAlign);
    if (start + before >= kBufferSize) start = 0;  // no room to spare
    std::memmove(buf_ + start, buf_ + pos_, before);
    base_ += static_cast<std::int64_t>(pos_) - static_cast<std::int64_t>(start);
    clean_ = clean_ > pos_ ? start + std::min(clean_ - pos_, before) : start;
    end_ = start + before;
    pos_ = start;
    while (end_ < kBufferSize) {
        const ssize_t n = ::read(fd_, buf_ + end_, kBufferSize - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0;
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(n);
    }
    return end_ > start + before;
}

void TextReader::scanctrlz(std::size_t upto) {
    upto = std::min(upto, end_);
    if (upto <= clean_) return;
    if (const void* z = std::memchr(buf_ + clean_, kCtrlZ, upto - clean_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
        eof_ = true;
        upto = end_;
    }
    clean_ = upto;
}

// The limit in range, and the bytes a piece of it may take from the position (and the
// one after them) in the buffer and looked at for a Ctrl-Z.
std::size_t TextReader::lookahead(std::size_t limit) {
    limit = std::clamp<std::size_t>(limit, 1, kMaxPiece);
    if (end_ - pos_ <= limit && !eof_) fill();
    if (pos_ + limit + 1 > clean_) scanctrlz(pos_ + kCleanAhead);
    return limit;
}

bool TextReader::next(std::size_t limit, std::string_view& piece) {
    limit = lookahead(limit);
    const std::size_t avail = end_ - pos_;
    if (avail == 0) return false;
    char* p = buf_ + pos_;
    const std::size_t window = std::min(avail, limit + 1);
    const std::size_t i = findany(p, window, '\n', '\r');
    if (i < window && p[i] == '\n' && i < limit) {
        piece = {p, i + 1};
        pos_ += i + 1;
        return true;
    }
    if (i + 1 < window && p[i] == '\r' && p[i + 1] == '\n') {
        // "...\r\n": move the "\n" onto the CR.
        p[i] = '\n';
        piece = {p, i + 1};
        pos_ += i + 2;
        return true;
    }
    if (i >= limit && window > limit) {
        piece = {p, limit};  // a long line without CR: cut at the limit
        pos_ += limit;
        return true;
    }
    return nextslow(limit, piece);
}

std::int64_t TextReader::find(Finder& f, std::int64_t from) {
    if (f.at >= from) return f.at;
    const std::int64_t start = std::max(from, f.scanned);
    const std::int64_t end = base_ + static_cast<std::int64_t>(clean_);
    if (start >= end) return -1;
    const char* p = buf_ + (start - base_);
    const auto n = static_cast<std::size_t>(end - start);
    if (const void* hit = std::memchr(p, f.byte, n)) {
        f.at = start + (static_cast<const char*>(hit) - p);
        f.scanned = f.at + 1;
        return f.at;
    }
    f.scanned = end;
    return -1;
}

int TextReader::skiplines(char a, char b) {
    if (finda_.byte != a || findb_.byte != b) {
        finda_ = {a, -1, tell()};
        findb_ = {b, -1, tell()};
    }
    for (;;) {
        if (pos_ == end_ && !fill()) return -1;
        if (clean_ <= pos_) {
            scanctrlz(pos_ + kCleanAhead);
            if (pos_ == end_) continue;  // the data ended at a Ctrl-Z
        }
        const std::int64_t from = tell();
        const std::int64_t hita = find(finda_, from);
        const std::int64_t hitb = b == a ? hita : find(findb_, from);
        const std::int64_t hit = hita < 0 ? hitb : hitb < 0 ? hita : std::min(hita, hitb);
        char* p = buf_ + pos_;
        if (hit >= 0) {
            const auto before = static_cast<std::size_t>(hit - from);
            if (const void* lf = memrchr(p, '\n', before)) {
                pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buf_) + 1;
            }
            return hit == hita ? a : b;
        }
        if (clean_ < end_) {  // on into the bytes not looked at yet, twice as far each time
            scanctrlz(clean_ + std::max(kCleanAhead, clean_ - pos_));
            continue;
        }
        // Nothing of interest in the buffer: drop its whole lines, keep the last, unended one.
        if (const void* lf = memrchr(p, '\n', end_ - pos_)) {
            pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buf_) + 1;
        } else if (pos_ == 0 && end_ == kBufferSize) {
            return 0;  // a line longer than the buffer: let the caller cut it into pieces
        }
        if (!fill()) {
            pos_ = end_;  // an unended last line without either byte
            return -1;
        }
    }
}

bool TextReader::plainline(std::size_t limit, std::string_view& raw) {
    limit = lookahead(limit);
    const char* p = buf_ + pos_;
    const std::size_t window = std::min(end_ - pos_, limit + 1);
    const std::size_t i = findany(p, window, '\n', '\r');
    std::size_t len = 0;
    if (i < window && p[i] == '\n' && i < limit) {
        len = i + 1;
    } else if (i + 1 < window && p[i] == '\r' && p[i + 1] == '\n') {
        len = i + 2;
    } else {
        return false;
    }
    raw = {p, len};
    pos_ += len;
    return true;
}

// The reading rule byte by byte: CRs are skipped, a piece ends after its "\n" or when
// it holds limit characters, without taking the CRs that follow.
bool TextReader::nextslow(std::size_t limit, std::string_view& piece) {
    std::size_t n = 0;
    while (n < limit) {
        if (pos_ == end_ && !fill()) break;
        if (pos_ >= clean_) {
            scanctrlz(pos_ + kCleanAhead);
            if (pos_ == end_) break;  // the data ended at a Ctrl-Z
        }
        const char c = buf_[pos_++];
        if (c == '\r') continue;
        piece_[n++] = c;
        if (c == '\n') break;
    }
    piece = {piece_, n};
    return n > 0;
}

TextWriter::TextWriter()
    : storage_(new char[kBufferSize + kScanSlack + kAlign]), buf_(cacheline(storage_.get())) {}

TextWriter::~TextWriter() {
    if (fd_ >= 0) close();
}

bool TextWriter::open(const char* path, Mode mode) {
    // Non-blocking, so that a FIFO without a reader fails instead of holding the run;
    // the writes then block as usual.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK |
                      (mode == Mode::create ? O_TRUNC : O_APPEND);
    fd_ = ::open(path, flags, 0666);
    if (fd_ < 0) return false;
    const int now = ::fcntl(fd_, F_GETFL);
    if (now < 0 || ::fcntl(fd_, F_SETFL, now & ~O_NONBLOCK) < 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    // The bytes are put as far into a cache line as they will lie into one in the file.
    struct stat st {};
    if (mode == Mode::append && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        start_ = used_ = static_cast<std::size_t>(st.st_size) % kAlign;
    }
    return true;
}

void TextWriter::flush() {
    const char* data = buf_ + start_;
    std::size_t left = used_ - start_;
    start_ = used_ = used_ % kAlign;  // where the next byte lies in a cache line of the file
    while (left > 0 && !error_) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = true;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void TextWriter::put(const char* data, std::size_t len) {
    while (len > 0) {
        if (used_ == kBufferSize) flush();
        const std::size_t part = std::min(len, kBufferSize - used_);
        std::memcpy(buf_ + used_, data, part);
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
    put(piece.data(), piece.size() - 1);
    put("\r\n", 2);
}

void TextWriter::writeraw(std::string_view raw) {
    if (raw.size() >= 2 && raw[raw.size() - 2] == '\r') {
        if (used_ + raw.size() > kBufferSize) {
            put(raw.data(), raw.size());
            return;
        }
        copyshort(buf_ + used_, raw.data(), raw.size());  // the buffers have slack
        used_ += raw.size();
        return;
    }
    write(raw);  // a bare LF: written as CR LF
}

bool TextWriter::close() {
    if (fd_ < 0) return !error_;
    flush();
    if (::close(fd_) != 0) error_ = true;
    fd_ = -1;
    return !error_;
}

}  // namespace varnok
