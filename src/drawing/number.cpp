// Reading a decimal number digit by digit.
#include "drawing/number.h"

#include <cstdint>
#include <limits>

namespace varnok::drawing {

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Ten to the exponent by steps, exact up to 10^22, times or into kept.
double scaled(std::uint64_t kept, int exponent) {
    double scale = 1;
    const int steps = exponent < 0 ? -exponent : exponent;
    for (int k = 0; k < steps && scale < 1e300; ++k) scale *= 10;
    const bool beyond = scale >= 1e300;
    if (exponent >= 0) return beyond ? std::numeric_limits<double>::infinity() : static_cast<double>(kept) * scale;
    return beyond ? 0.0 : static_cast<double>(kept) / scale;
}

}  // namespace

bool readnumber(std::string_view s, std::size_t& i, double& v, NumberForm form) {
    std::size_t j = i;
    bool negative = false;
    if (j < s.size() && ((form.minus && s[j] == '-') || (form.plus && s[j] == '+'))) negative = s[j++] == '-';
    std::uint64_t kept = 0;  // the significant digits kept, as an integer
    int keptcount = 0;
    int exponent = 0;  // the value is kept times ten to this
    bool point = false, any = false;
    for (; j < s.size(); ++j) {
        const char c = s[j];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isdigit(c)) break;
        any = true;
        if (kept == 0 && c == '0') {
            if (point) --exponent;  // a leading zero after the point
        } else if (keptcount < 17) {
            kept = kept * 10 + static_cast<std::uint64_t>(c - '0');
            ++keptcount;
            if (point) --exponent;
        } else if (!point) {
            ++exponent;  // a digit past the kept ones, before the point
        }
    }
    if (!any) return false;
    if (form.exponent && j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        const bool down = k < s.size() && s[k] == '-';
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
        if (k < s.size() && isdigit(s[k])) {
            int power = 0;
            for (; k < s.size() && isdigit(s[k]); ++k) {
                if (power < 100000) power = power * 10 + (s[k] - '0');
            }
            exponent += down ? -power : power;
            j = k;
        }
    }
    const double value = scaled(kept, exponent);
    v = negative ? -value : value;
    i = j;
    return true;
}

}  // namespace varnok::drawing
