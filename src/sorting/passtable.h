// The table that decides the order of the sorted output: the passes in output order, the
// operator letter each takes, the label of its count row, and the input it reads. Each
// input's passes follow one another; how many sections an input has, and which of them
// the output holds back, follow from it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace varnok {

inline constexpr int kInputs = 2;  // 0: inputfile1, 1: inputfile2

struct Pass {
    char letter;
    std::string_view label;
    int input;
};

inline constexpr std::array<Pass, 8> kPasses = {{
    {'l', "   'Lines'    transformed: ", 0},
    {'a', "   'Arcs'     transformed: ", 0},
    {'b', "   'Bars'     transformed: ", 0},
    {'c', "   'Circles'  transformed: ", 0},
    {'s', "   'Squares'  transformed: ", 1},
    {'o', "   'Octagons' transformed: ", 1},
    {'p', "   'Pies'     transformed: ", 1},
    {'h', "   'Holes'    transformed: ", 1},
}};

constexpr std::size_t passesof(int input) {
    std::size_t n = 0;
    for (const Pass& pass : kPasses) n += pass.input == input ? 1 : 0;
    return n;
}

// The sections one input's body is sorted into, one per pass of that input.
inline constexpr std::size_t kSectionsPerInput = passesof(0);
static_assert(passesof(1) == kSectionsPerInput, "both inputs are sorted into as many sections");
static_assert(kPasses.size() == kInputs * kSectionsPerInput);

// The passes of each input come in one run, the first input's first.
constexpr bool inputsinturn() {
    for (std::size_t k = 0; k < kPasses.size(); ++k) {
        if (kPasses[k].input != static_cast<int>(k / kSectionsPerInput)) return false;
    }
    return true;
}
static_assert(inputsinturn());

// The sections that cannot go straight to the output while both inputs are walked at
// once: all but the very first, which the output takes as it comes.
inline constexpr std::size_t kHeldSections = kPasses.size() - 1;

}  // namespace varnok
