// Writing numbers as text.
#include "drawing/decimal.h"

#include <charconv>
#include <cmath>

namespace varnok::drawing {

namespace {
constexpr double kLargest = 9e18;  // within a 64-bit integer
}  // namespace

// The longest value, -9223372036854775808, fills the 20 characters exactly; no terminating null is
// written.
char* writewhole(char* at, std::int64_t n) { return std::to_chars(at, at + 20, n).ptr; }

void appendwhole(std::string& out, std::int64_t n) {
    char buf[20];
    const char* end = writewhole(buf, n);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

void appendrounded(std::string& out, double v) {
    // NaN compares false with both bounds, so it would pass the clamp and reach the integer cast,
    // which is undefined for it.
    if (std::isnan(v)) v = 0;
    const double clamped = v < -kLargest ? -kLargest : v > kLargest ? kLargest : v;
    // The whole part and the fraction, both exact: halves away from zero, as llround.
    auto n = static_cast<std::int64_t>(clamped);
    // The cast truncates toward zero, so the fraction keeps v's sign: -2.5 gives -2 and -0.5,
    // hence -3.
    const double fraction = clamped - static_cast<double>(n);
    n += fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0;
    appendwhole(out, n);
}

void appenddecimal(std::string& out, double v, int places) {
    if (std::isnan(v)) v = 0;
    double scale = 1;
    for (int k = 0; k < places; ++k) scale *= 10;
    // 1e15 at six places drops to three, as 1e19 is still too large and 1e18 fits.
    while (places > 0 && std::fabs(v) * scale >= kLargest) {
        --places;
        scale /= 10;
    }
    const bool negative = v < 0;
    // With no places left the value may still be too large, or infinite, so it is capped.
    const double magnitude = std::fmin(std::fabs(v) * scale, kLargest);
    const auto units = static_cast<std::int64_t>(std::llround(magnitude));
    // Tested after rounding, so that -0.0000001 at six places gives "0", not "-0".
    if (negative && units != 0) out += '-';
    const auto one = static_cast<std::int64_t>(scale);
    appendwhole(out, units / one);
    std::int64_t fraction = units % one;
    // A zero fraction would keep the loop below from ending.
    if (fraction == 0) return;
    char digits[24];
    int n = places;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --n;
    }
    // Filled from the right to keep leading zeros: 1.05 at six places leaves 5 with n = 2, written
    // "05".
    for (int k = n - 1; k >= 0; --k, fraction /= 10) digits[k] = static_cast<char>('0' + fraction % 10);
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
}

std::string whole(std::int64_t n) {
    std::string s;
    appendwhole(s, n);
    return s;
}

std::string decimal(double v, int places) {
    std::string s;
    appenddecimal(s, v, places);
    return s;
}

}  // namespace varnok::drawing
