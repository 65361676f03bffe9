#pragma once

// The reference the fast searches are held to: byte by byte from `from`, a-z folded onto A-Z;
// -1 for no hit or an empty needle.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire::test {

inline int64_t NaiveFind(std::string_view hay, std::string_view needle, size_t from) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    if (needle.empty()) return -1;
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && fold(hay[i + k]) == fold(needle[k])) ++k;
        if (k == needle.size()) return int64_t(i);
    }
    return -1;
}

}  // namespace quire::test
