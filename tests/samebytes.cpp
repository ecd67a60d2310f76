// Comparing outputs of any size: on a difference, the sizes, hashes and the first
// differing bytes, never the whole texts. Apart from support.cpp, as it needs GoogleTest,
// which the fuzzer's build of the helpers does not link.
#include <cstdint>
#include <cstdio>

#include "support.h"

namespace varnok::test {

namespace {

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603u;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return h;
}

// Up to 40 bytes from at, control bytes and those beyond ASCII escaped.
std::string excerpt(std::string_view bytes, std::size_t at) {
    std::string shown = "\"";
    for (std::size_t i = at; i < bytes.size() && i < at + 40; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += c == '\\' ? "\\\\" : c == '"' ? "\\\"" : c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : hex;
    }
    return shown + (at + 40 < bytes.size() ? "\"..." : "\"");
}

}  // namespace

::testing::AssertionResult samebytes(std::string_view got, std::string_view want) {
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t from = at < 20 ? 0 : at - 20;
    return ::testing::AssertionFailure()
           << "got " << got.size() << " bytes (hash " << std::hex << fnv1a(got) << "), want " << std::dec
           << want.size() << " bytes (hash " << std::hex << fnv1a(want) << std::dec << "); first difference at byte "
           << at << ", from byte " << from << ":\n  got  " << excerpt(got, from) << "\n  want " << excerpt(want, from);
}

}  // namespace varnok::test
