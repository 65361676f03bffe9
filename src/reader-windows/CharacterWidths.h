#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "reader-windows/WinApi.h"

namespace quire {

// The widths of a font's characters in device pixels, for a view that lays text out itself: a
// Windows-1252 byte from a table of the font's 256 widths; a Unicode book's character measured
// by the font on its UTF-16 units (a surrogate pair together) once and remembered. Owns a
// memory dc with the font selected, for measuring (and for shaping right-to-left lines).
class CharacterWidths {
public:
    CharacterWidths() = default;
    ~CharacterWidths();
    CharacterWidths(const CharacterWidths&) = delete;
    CharacterWidths& operator=(const CharacterWidths&) = delete;

    // Measures font as it draws on window's dc; what was remembered of another font goes.
    void Measure(HWND window, HFONT font);

    // The width of the character at bytes[i] drawn at x (a tab reaches the next stop), UTF-8
    // when unicode, else Windows-1252; *next gets the offset behind it.
    int Advance(std::string_view bytes, size_t i, int x, bool unicode, size_t* next) const;
    // The width of a Windows-1252 byte.
    int ByteWidth(unsigned char byte) const { return widths_[byte]; }
    int lineHeight() const { return lineHeight_; }
    int tabWidth() const { return tabWidth_; }
    // The memory dc with the font selected; null before Measure.
    HDC dc() const { return measureDc_; }

private:
    int CharacterWidth(char32_t code) const;

    std::array<int, 256> widths_{};
    mutable std::vector<int> bmpWidths_;  // by code point, -1 until measured
    mutable std::vector<std::pair<char32_t, int>> astralWidths_;
    HDC measureDc_ = nullptr;
    int lineHeight_ = 16;
    int tabWidth_ = 64;
};

}  // namespace quire
