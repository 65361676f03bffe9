/*
 * Measures a font's character widths for text the view lays out itself. Measure fills a fixed
 * table of widths for Windows-1252 bytes and resets the lazily filled Unicode caches. Advance then
 * walks the text one character at a time, using the table or the caches.
 */
#include "reader-windows/CharacterWidths.h"

#include <algorithm>

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

CharacterWidths::~CharacterWidths() {
    if (measureDc_) ::DeleteDC(measureDc_);
}

void CharacterWidths::Measure(HWND window, HFONT font) {
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    const auto& table = Windows1252Table();
    for (int b = 0; b < 256; ++b) {
        const wchar_t c = wchar_t(table[size_t(b)]);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, &c, 1, &size);
        widths_[size_t(b)] = size.cx;
    }
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    // At least 1, so line counts never divide by zero.
    lineHeight_ = std::max<int>(1, metrics.tmHeight);
    // Eight average characters, and never zero because Advance takes x modulo it. Example: an
    // average width of 7 gives 56, so a tab at x = 60 advances by 56 - 4 = 52.
    tabWidth_ = std::max<int>(1, 8 * metrics.tmAveCharWidth);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    // Made once and reused; each Measure selects the new font into it.
    if (!measureDc_) measureDc_ = ::CreateCompatibleDC(nullptr);
    ::SelectObject(measureDc_, font);
    // The widths remembered belong to the old font, so one slot per BMP code point is set back to
    // -1.
    bmpWidths_.assign(0x10000, -1);
    astralWidths_.clear();
}

int CharacterWidths::CharacterWidth(char32_t code) const {
    if (!measureDc_) return 0;  // no font yet: the view wraps again once it has one
    if (code < 0x10000 && bmpWidths_[code] >= 0) return bmpWidths_[code];
    // Characters outside the BMP are rare, so a linear search of the pairs is used.
    if (code >= 0x10000)
        for (const auto& [known, width] : astralWidths_)
            if (known == code) return width;
    wchar_t units[2];
    int count = 1;
    if (code < 0x10000) {
        units[0] = wchar_t(code);
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600; the top ten bits give 0xD83D and the low ten
        // bits give 0xDE00.
        units[0] = wchar_t(0xD800 + ((code - 0x10000) >> 10));
        units[1] = wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    }
    SIZE size{};
    ::GetTextExtentPoint32W(measureDc_, units, count, &size);
    if (code < 0x10000)
        bmpWidths_[code] = size.cx;
    else
        astralWidths_.emplace_back(code, size.cx);
    return size.cx;
}

int CharacterWidths::Advance(std::string_view bytes, size_t i, int x, bool unicode,
                             size_t* next) const {
    const uint8_t b = uint8_t(bytes[i]);
    if (b == '\t') {
        *next = i + 1;
        return tabWidth_ - x % tabWidth_;
    }
    if (!unicode || b < 0x80) {
        *next = i + 1;
        // In a Unicode book ASCII is measured on the memory dc like any other character; only
        // Windows-1252 uses the fixed table.
        return unicode ? CharacterWidth(b) : widths_[b];
    }
    char32_t code = 0;
    const int length = DecodeUtf8At(bytes, i, &code);
    *next = i + size_t(length == 0 ? 1 : length);
    return CharacterWidth(length == 0 ? kReplacementCharacter : code);
}

}  // namespace quire
