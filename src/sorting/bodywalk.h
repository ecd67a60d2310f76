// One read of a plot's body: every piece goes to each section of its input whose
// operator letter it holds; comments are dropped; the walk ends behind the body's end
// ("showpage grestore") or at the end of the data.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "sorting/passtable.h"
#include "sorting/textfile.h"

namespace varnok {

// The sections one input's body is sorted into, in pass order.
struct Sections {
    std::array<char, kSectionsPerInput> letters{};
    std::array<TextWriter*, kSectionsPerInput> out{};
    // Pieces written to each, added to; read by the live counts while another thread walks.
    std::array<std::atomic<std::int64_t>, kSectionsPerInput> counts{};
};

enum class BodyEnd { bodyend, end };

// Called now and then during a walk, for the live counts.
using Tick = std::function<void()>;

// Walks the body from the reader's position with pieces of at most limit characters.
// progress is called now and then, for the live counts. The bytes are scanned by the
// fastest scan the machine has, unless portable asks for the byte-by-byte one.
BodyEnd walkbody(TextReader& in, Sections& s, std::size_t limit, const Tick& progress,
                 bool portable = false);

}  // namespace varnok
