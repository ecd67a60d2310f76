// The shapes' compact form: a head of rows, operator, paint and cap, and which arguments
// are floats, then the arguments; in chunks, in memory or in the temporary file.
#include "raster/shapestore.h"

#include "os/error.h"

namespace varnok {

ShapeStore::~ShapeStore() {
    if (file_ != os::kNoHandle) os::close(file_);
}

// A full chunk written to the temporary file and dropped from memory.
bool ShapeStore::spill(Chunk& c) {
    if (file_ == os::kNoHandle) {
        os::clearerror();
        file_ = opentemp_();
        if (file_ == os::kNoHandle) {
            code_ = os::lasterror();
            return false;
        }
    }
    os::clearerror();
    if (!os::seek(file_, filesize_) || !os::writeall(file_, c.bytes.data(), c.bytes.size())) {
        code_ = os::lasterror();
        return false;
    }
    c.offset = filesize_;
    c.size = c.bytes.size();
    filesize_ += static_cast<std::int64_t>(c.size);
    inmemory_ -= c.size;
    std::string().swap(c.bytes);
    return true;
}

bool ShapeStore::add(const StoredShape& s) {
    Head h{s.top, s.bottom, s.shape.op, static_cast<std::uint8_t>((s.black ? 1 : 0) | (s.cap << 1)), 0, 0};
    char values[drawing::kMaxArguments * 8];
    std::size_t used = 0;
    const int n = drawing::arguments(s.shape.op);
    for (int k = 0; k < n; ++k) {
        const double v = s.shape.v[static_cast<std::size_t>(k)];
        const auto f = static_cast<float>(v);
        if (static_cast<double>(f) == v) {
            h.floats = static_cast<std::uint8_t>(h.floats | (1 << k));
            std::memcpy(values + used, &f, sizeof f);
            used += sizeof f;
        } else {
            std::memcpy(values + used, &v, sizeof v);
            used += sizeof v;
        }
    }
    h.bytes = static_cast<std::uint8_t>(used);
    if (chunks_.empty() || chunks_.back().bytes.size() + sizeof h + used > kChunk) {
        // The full chunk goes to the file once memory holds its budget.
        if (!chunks_.empty() && opentemp_ && inmemory_ > budget_ && !spill(chunks_.back())) return false;
        chunks_.emplace_back();
        chunks_.back().bytes.reserve(kChunk);
    }
    Chunk& c = chunks_.back();
    c.bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
    c.bytes.append(values, used);
    c.size = c.bytes.size();
    inmemory_ += sizeof h + used;
    ++count_;
    return true;
}

void ShapeStore::read(const Head& h, const char* p, StoredShape& s) {
    s.shape.op = h.op;
    s.shape.v = {};
    s.black = (h.paint & 1) != 0;
    s.cap = (h.paint >> 1) & 3;
    s.top = h.top;
    s.bottom = h.bottom;
    const int n = drawing::arguments(h.op);
    for (int k = 0; k < n; ++k) {
        double& v = s.shape.v[static_cast<std::size_t>(k)];
        if ((h.floats >> k) & 1) {
            float f = 0;
            std::memcpy(&f, p, sizeof f);
            v = f;
            p += sizeof f;
        } else {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        }
    }
}

}  // namespace varnok
