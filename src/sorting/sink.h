// Where the sorted plot's bytes go, in the order of the plot: the PostScript file as they
// stand (PostScriptSink), or a writer that draws another format from them (the PDF). The
// sort, the held sections and the write queue hand their bytes to a sink and know no
// format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/file.h"

namespace varnok {

// What stopped the writing of an output, for its message: what failed, the system's code
// and where.
struct WriteFailure {
    enum class What { write, draw };
    What what = What::write;
    int code = 0;       // the system's error code, 0 when it gave none
    std::string where;  // the file or directory not written, or the start of the line not drawn
    std::string_view format;  // for a line not drawn: the format it was not drawn in
};

class Sink {
public:
    virtual ~Sink() = default;
    // Whether the first plot's prolog is copied into it, or only the drawing after it.
    virtual bool takesprolog() const { return true; }
    // The next len bytes of the sorted plot as they stand on disk (CR LF line ends); a
    // line may be cut between two calls. False when it could not be taken.
    virtual bool take(const char* data, std::size_t len) = 0;
    // A held section's temporary file, its whole content from its start; adds its size
    // to size. The caller closes the file.
    virtual bool takefile(os::Handle file, std::int64_t& size) = 0;
    // Writes out what it holds of its own so far; false on failure.
    virtual bool flush() { return true; }
    // After the last bytes: writes what the format puts at its end; false on failure.
    virtual bool finish() { return true; }
    // The system's error code of the first failure, 0 when it gave none.
    virtual int errorcode() const = 0;
    // The start of a line the format cannot draw, when that stopped it; else empty.
    virtual std::string_view undrawn() const { return {}; }
    // The format's name, as a message names it ("PDF").
    virtual std::string_view format() const { return "PostScript"; }
};

// A held section's temporary file handed to sink.take a piece at a time, for a sink that
// draws the bytes rather than copying them: its whole content from its start, its size
// added to size. A read that fails sets code (where it is still 0) and failed.
bool takebypieces(Sink& sink, os::Handle file, std::int64_t& size, int& code, bool& failed);

// The sorted plot written as PostScript: the bytes as they stand, the written part sent
// on to the disk as it grows when asked (on a writing thread, so that putting the new file
// in place does not wait for all of it at the end).
class PostScriptSink final : public Sink {
public:
    explicit PostScriptSink(os::Handle out, bool writeback) : out_(out), writeback_(writeback) {}
    bool take(const char* data, std::size_t len) override;
    bool takefile(os::Handle file, std::int64_t& size) override;
    int errorcode() const override { return code_; }

private:
    void wrote(std::int64_t n);

    os::Handle out_;
    bool writeback_;
    std::int64_t written_ = 0, sent_ = 0;  // bytes written, and sent on to the disk
    int code_ = 0;
};

}  // namespace varnok
