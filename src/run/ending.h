// Whether a file's name ends in an extension, in any case (".pdf", ".PDF", ".Pdf").
#pragma once

#include <string_view>

namespace varnok {

// ending is given in lower case.
inline bool endsin(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    const std::string_view end = name.substr(name.size() - ending.size());
    for (std::size_t k = 0; k < ending.size(); ++k) {
        const char c = end[k] >= 'A' && end[k] <= 'Z' ? static_cast<char>(end[k] - 'A' + 'a') : end[k];
        if (c != ending[k]) return false;
    }
    return true;
}

}  // namespace varnok
