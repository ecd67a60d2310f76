// The first page's drawing objects kept for the bands, in the plot's order and compactly:
// each the rows of the image it reaches, its operator, its paint and the line cap it
// takes, and its arguments, each in four bytes where a float holds it exactly (EAGLE's
// whole units do), else in eight. They are kept in chunks; past a budget of memory the
// chunks go to a temporary file, from which each band reads them back. A band walks past
// the shapes that miss its rows without reading their arguments.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drawing/shape.h"
#include "os/file.h"

namespace varnok {

struct StoredShape {
    drawing::Shape shape;
    int cap = 1;
    bool black = true;
    std::int32_t top = 0, bottom = 0;  // the rows it reaches
};

class ShapeStore {
public:
    // opentemp: the temporary file the chunks past the budget go to, opened when first
    // needed; none keeps them all in memory.
    explicit ShapeStore(std::function<os::Handle()> opentemp = {}, std::size_t budget = kBudget)
        : opentemp_(std::move(opentemp)), budget_(budget) {}
    ~ShapeStore();
    ShapeStore(const ShapeStore&) = delete;
    ShapeStore& operator=(const ShapeStore&) = delete;

    // False when the temporary file could not be made or written (errorcode() says why).
    bool add(const StoredShape& s);
    std::int64_t count() const { return count_; }
    int errorcode() const { return code_; }
    // Calls draw for every shape kept that reaches a row from top to bottom, in order;
    // false when the temporary file could not be read.
    template <typename Draw>
    bool each(std::int64_t top, std::int64_t bottom, Draw&& draw) const {
        std::string buffer;
        for (const Chunk& c : chunks_) {
            const std::string* bytes = &c.bytes;
            if (c.offset >= 0) {
                buffer.resize(c.size);
                if (!os::readat(file_, c.offset, buffer.data(), c.size)) return false;
                bytes = &buffer;
            }
            walk(*bytes, top, bottom, draw);
        }
        return true;
    }

    static constexpr std::size_t kBudget = 8 << 20;  // bytes of shapes kept in memory
    static constexpr std::size_t kChunk = 1 << 20;

private:
    struct Head {
        std::int32_t top, bottom;
        char op;
        std::uint8_t paint;   // bit 0 black, bits 1 and 2 the cap
        std::uint8_t floats;  // bit k: argument k is a float
        std::uint8_t bytes;   // of the arguments
    };
    struct Chunk {
        std::string bytes;        // in memory, or empty
        std::int64_t offset = -1;  // in the file, or -1
        std::size_t size = 0;
    };
    static void read(const Head& h, const char* p, StoredShape& s);
    template <typename Draw>
    static void walk(const std::string& bytes, std::int64_t top, std::int64_t bottom, Draw& draw) {
        StoredShape s;
        for (std::size_t at = 0; at < bytes.size();) {
            Head h;
            std::memcpy(&h, bytes.data() + at, sizeof h);
            if (h.top <= bottom && h.bottom >= top) {
                read(h, bytes.data() + at + sizeof h, s);
                draw(s);
            }
            at += sizeof h + h.bytes;
        }
    }
    bool spill(Chunk& c);

    std::function<os::Handle()> opentemp_;
    std::size_t budget_;
    std::vector<Chunk> chunks_;
    std::size_t inmemory_ = 0;
    os::Handle file_ = os::kNoHandle;
    std::int64_t filesize_ = 0;
    std::int64_t count_ = 0;
    int code_ = 0;
};

}  // namespace varnok
