// Decimal numbers read from text: without the locale, without exceptions and without the
// floating-point from_chars, which the browser build's library lacks.
#pragma once

#include <cstddef>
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

}  // namespace varnok::drawing
