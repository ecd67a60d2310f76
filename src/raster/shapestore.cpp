// The shapes' compact form: an operator byte, a byte of paint and cap, a byte that tells
// which arguments are floats, and the arguments.
#include "raster/shapestore.h"

#include <cstring>

namespace varnok {

void ShapeStore::add(const StoredShape& s) {
    const int n = drawing::arguments(s.shape.op);
    char head[3] = {s.shape.op, static_cast<char>((s.black ? 1 : 0) | (s.cap << 1)), 0};
    char values[drawing::kMaxArguments * 8];
    std::size_t used = 0;
    for (int k = 0; k < n; ++k) {
        const double v = s.shape.v[static_cast<std::size_t>(k)];
        const auto f = static_cast<float>(v);
        if (static_cast<double>(f) == v) {
            head[2] = static_cast<char>(head[2] | (1 << k));
            std::memcpy(values + used, &f, sizeof f);
            used += sizeof f;
        } else {
            std::memcpy(values + used, &v, sizeof v);
            used += sizeof v;
        }
    }
    bytes_.append(head, sizeof head);
    bytes_.append(values, used);
    ++count_;
}

std::size_t ShapeStore::read(std::size_t at, StoredShape& s) const {
    const char* p = bytes_.data() + at;
    s.shape.op = p[0];
    s.black = (p[1] & 1) != 0;
    s.cap = (p[1] >> 1) & 3;
    const auto floats = static_cast<unsigned char>(p[2]);
    p += 3;
    const int n = drawing::arguments(s.shape.op);
    for (int k = 0; k < n; ++k) {
        double& v = s.shape.v[static_cast<std::size_t>(k)];
        if ((floats >> k) & 1) {
            float f = 0;
            std::memcpy(&f, p, sizeof f);
            v = f;
            p += sizeof f;
        } else {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        }
    }
    return static_cast<std::size_t>(p - bytes_.data());
}

}  // namespace varnok
