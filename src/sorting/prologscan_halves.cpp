// The rest of a large plot read for its prolog's end in two halves at once.
#include <string>
#include <string_view>

#include "sorting/prologscan.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

// The rest of a plot from mid on, read by a reader of its own from the first line start
// at or after mid; failed when that reader failed.
Scan scanfrom(const std::string& path, std::int64_t mid, std::int64_t& after, bool& failed) {
    TextReader in;
    failed = true;
    if (in.open(path.c_str()) != os::Opened::ok || !in.seek(mid - 1)) return Scan::ended;
    for (std::string_view window = in.window();; window = in.window()) {
        if (const auto nl = window.find('\n'); nl != std::string_view::npos) {
            in.take(nl + 1);
            break;
        }
        in.take(window.size());
        if (!in.more()) {
            failed = in.failed();
            return Scan::ended;
        }
    }
    const Scan scan = scanlines(in, INT64_MAX, after);
    failed = in.failed();
    return scan;
}

}  // namespace

bool findprologendinhalves(TextReader& in, std::int64_t& after) {
    const std::int64_t mid = in.tell() + (in.size() - in.tell()) / 2;
    std::int64_t later = 0;
    bool failed = false;
    Scan first = Scan::ended, second = Scan::ended;
    bothatonce([&] { first = scanlines(in, mid, after); },
               [&] { second = scanfrom(in.path(), mid, later, failed); });
    if (first == Scan::limit && failed) first = scanlines(in, INT64_MAX, after);
    if (first != Scan::limit) return first == Scan::found;
    after = later;
    return second == Scan::found;
}

}  // namespace varnok
