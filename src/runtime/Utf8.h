#pragma once

#include <string>

namespace quire {

// The UTF-8 form of one code point, into out: 1 to 4 bytes, returns how many. The caller
// passes a Unicode scalar value (at most U+10FFFF, not a surrogate); constexpr so that tables
// can be built with it at compile time.
constexpr int EncodeUtf8(char32_t code, char out[4]) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

inline void AppendUtf8(std::string& out, char32_t code) {
    char bytes[4] = {};
    out.append(bytes, size_t(EncodeUtf8(code, bytes)));
}

}  // namespace quire
