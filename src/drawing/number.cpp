// Reading a decimal number digit by digit.
#include "drawing/number.h"

#include <cstdint>
#include <limits>

namespace varnok::drawing {

namespace {

// whole times ten to exponent, by steps, exact up to 10^22; past a double's range
// infinite or 0.
double tenfold(double whole, int exponent) {
    double scale = 1;
    const int steps = exponent < 0 ? -exponent : exponent;
    for (int k = 0; k < steps && scale < 1e300; ++k) scale *= 10;
    const bool beyond = scale >= 1e300;
    if (exponent >= 0) return beyond ? std::numeric_limits<double>::infinity() : whole * scale;
    return beyond ? 0.0 : whole / scale;
}

// The significant digits of a number, as an integer, and the power of ten that the
// number is their integer times.
struct Digits {
    std::uint64_t kept = 0;  // the first 17 (leading zeros add none)
    int count = 0;           // how many are kept
    int exponent = 0;
    std::size_t read = 0;    // digits read in all
};

// A digit: kept, or before the point counted in the exponent once 17 are kept.
void take(Digits& d, char c, bool fraction) {
    ++d.read;
    if (d.count >= 17) {
        d.exponent += fraction ? 0 : 1;
        return;
    }
    d.kept = d.kept * 10 + static_cast<std::uint64_t>(c - '0');
    d.count += d.kept != 0;
    d.exponent -= fraction ? 1 : 0;
}

// An exponent at s[j] ('e' or 'E', an optional sign, digits): added to exponent and j
// past it; none there leaves both.
void readexponent(std::string_view s, std::size_t& j, int& exponent) {
    if (j >= s.size() || (s[j] != 'e' && s[j] != 'E')) return;
    std::size_t k = j + 1;
    const bool down = k < s.size() && s[k] == '-';
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    if (k >= s.size() || !isdecimaldigit(s[k])) return;
    int power = 0;
    for (; k < s.size() && isdecimaldigit(s[k]); ++k) {
        if (power < 100000) power = power * 10 + (s[k] - '0');
    }
    exponent += down ? -power : power;
    j = k;
}

}  // namespace

bool readdecimal(std::string_view s, std::size_t& i, double& v, NumberForm form) {
    std::size_t j = i;
    bool negative = false;
    if (j < s.size() && ((form.minus && s[j] == '-') || (form.plus && s[j] == '+'))) negative = s[j++] == '-';
    Digits d;
    for (; j < s.size() && isdecimaldigit(s[j]); ++j) take(d, s[j], false);
    if (j < s.size() && s[j] == '.') {
        for (++j; j < s.size() && isdecimaldigit(s[j]); ++j) take(d, s[j], true);
    }
    if (d.read == 0) return false;
    if (form.exponent) readexponent(s, j, d.exponent);
    // kept < 10^17: exact as a signed integer, and as a double up to 2^53.
    const double value = tenfold(static_cast<double>(static_cast<std::int64_t>(d.kept)), d.exponent);
    v = negative ? -value : value;
    i = j;
    return true;
}

}  // namespace varnok::drawing
