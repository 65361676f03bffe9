#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Utf8.h"

namespace quire {

// Short strings hold at most 255 single-byte characters; storing a longer text cuts it.
inline constexpr size_t kShortStringMax = 255;

inline std::string CutTo(std::string_view text, size_t length = kShortStringMax) {
    return std::string(text.substr(0, length));
}

// The same for UTF-8 text (a Unicode book's): `length` characters, never cut inside one.
inline std::string CutToCharacters(std::string_view text, size_t length = kShortStringMax) {
    return std::string(text.substr(0, Utf8PrefixLength(text, length)));
}

// Upper-cases the letters a to z only; every other byte, accented letters included, stays.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

}  // namespace quire
