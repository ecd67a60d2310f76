// Reading the PNG's options and their values.
#include "run/pngoptions.h"

#include <algorithm>

#include "drawing/decimal.h"
#include "drawing/number.h"

namespace varnok {

namespace {

// Takes the command line one argument at a time: pngoption matches the name before any "=", keeps
// the text as given, and hands the value of --dpi or --canvas to readdpi or readcanvas. These
// parse the whole value, check its range and store it only when it is good; they return null or
// the message to show. The kept text also tells that --dpi or --canvas came before, while --png
// has its flag for that.
constexpr double kMinDpi = 100, kMaxDpi = 4800;
constexpr std::int64_t kMaxCanvas = 1 << 22;  // pixels a side, as the PNG is made
constexpr std::int64_t kMaxCanvasPixels = std::int64_t{1} << 32;  // in all, as the PNG is made

// A whole number of pixels, digits alone, from the start of s, held to one past the most a
// canvas takes; the rest to rest.
std::optional<std::int64_t> pixels(std::string_view s, std::string_view& rest) {
    std::size_t i = 0;
    std::int64_t n = 0;
    // Held at 4194305 on each digit, n cannot overflow however long the number is, and still lies
    // past kMaxCanvas, so readcanvas refuses it.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min(n * 10 + (s[i] - '0'), kMaxCanvas + 1);
    rest = s.substr(i);
    if (i == 0) return std::nullopt;
    return n;
}

const StopMessage* readdpi(PngOptions& png, std::string_view value) {
    std::size_t i = 0;
    double v = 0;
    if (!drawing::readnumber(value, i, v, {}) || i != value.size()) return &kBadValue;
    if (!(v >= kMinDpi && v <= kMaxDpi)) return &kDpiRange;
    png.dpi = v;
    png.dpishown = dpitext(v);
    return nullptr;
}

const StopMessage* readcanvas(PngOptions& png, std::string_view value) {
    std::string_view rest;
    const auto w = pixels(value, rest);
    if (!w || rest.empty() || (rest[0] != 'x' && rest[0] != 'X')) return &kBadValue;
    const auto h = pixels(rest.substr(1), rest);
    if (!h || !rest.empty()) return &kBadValue;
    // The sides are tested before their product, which so stays within 2^44 and cannot overflow:
    // 65536x65536 just passes, 65537x65536 does not.
    if (*w < 1 || *h < 1 || *w > kMaxCanvas || *h > kMaxCanvas || *w * *h > kMaxCanvasPixels) return &kCanvasRange;
    png.width = w;
    png.height = h;
    return nullptr;
}

}  // namespace

bool pngoption(PngOptions& png, int argc, const char* const* argv, int& i, const StopMessage*& bad) {
    const std::string_view arg = argv[i];
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (name == "--png") {
        bad = eq != std::string_view::npos ? &kTakesNoValue : png.flag ? &kGivenTwice : nullptr;
        png.flag = png.asked = true;
        return true;
    }
    if (name != "--dpi" && name != "--canvas") return false;
    std::string& given = name == "--dpi" ? png.dpigiven : png.canvasgiven;
    if (!given.empty()) {
        bad = &kGivenTwice;
        return true;
    }
    given = arg;
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : arg.substr(eq + 1);
    // "--dpi=" has its "=", so it takes no further argument and ends in kNeedsValue below.
    if (eq == std::string_view::npos && i + 1 < argc) {
        value = argv[++i];
        given += " ";
        given += value;
    }
    if (value.empty()) {
        bad = &kNeedsValue;
        return true;
    }
    bad = name == "--dpi" ? readdpi(png, value) : readcanvas(png, value);
    return true;
}

std::string dpitext(double dpi) {
    std::string s = drawing::decimal(dpi, 6);
    // Zeros go only behind a point: "1016.500000" becomes "1016.5", but "1200" keeps its own.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace varnok
