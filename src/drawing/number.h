// Decimal numbers read from text: without the locale, without exceptions and without the
// floating-point from_chars, which the browser build's library lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnok::drawing {

// The forms a number may take besides digits with an optional decimal point ("0.3", ".3",
// "1.", one digit at least).
struct NumberForm {
    bool minus = false;     // a leading '-'
    bool plus = false;      // a leading '+'
    bool exponent = false;  // 'e' or 'E', an optional sign and digits ("1e3", "2.5E-2")
};

// The number at s[i] in that form: its value to v and i past it; false, both unchanged,
// when none stands there. The first 17 significant digits are kept, more than a double
// holds; the value is their integer times a power of ten, which past a double's range is
// infinite or 0.
bool readnumber(std::string_view s, std::size_t& i, double& v, NumberForm form);

// The reading of any number, readnumber's plain road.
bool readdecimal(std::string_view s, std::size_t& i, double& v, NumberForm form);

inline bool isdecimaldigit(char c) { return c >= '0' && c <= '9'; }

// Inline, with a fast lane for what a body line's every number is: a whole number of at
// most 15 digits, summed up as an integer, which a double holds exactly, that no point or
// exponent follows.
inline bool readnumber(std::string_view s, std::size_t& i, double& v, NumberForm form) {
    std::size_t j = i;
    const bool negative = j < s.size() && form.minus && s[j] == '-';
    j += negative ? 1 : 0;
    const std::size_t from = j;
    const std::size_t last = s.size() - from < 15 ? s.size() : from + 15;
    std::int64_t whole = 0;
    for (; j < last; ++j) {
        const unsigned digit = static_cast<unsigned char>(s[j]) - unsigned{'0'};
        if (digit > 9) break;
        whole = whole * 10 + digit;
    }
    const bool more = j < s.size() && (isdecimaldigit(s[j]) || s[j] == '.' || s[j] == 'e' || s[j] == 'E');
    if (j == from || more) return readdecimal(s, i, v, form);
    v = static_cast<double>(negative ? -whole : whole);
    i = j;
    return true;
}

}  // namespace varnok::drawing
