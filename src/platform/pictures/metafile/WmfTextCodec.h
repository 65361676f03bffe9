#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace quire {

// Turns the text bytes of metafile records into Unicode by the character set of the font
// they are drawn with: Windows-1252 for the ANSI and default sets, the matching Windows or
// East Asian code page for the others. The symbol set and any set without a known code page
// are taken byte for byte (Latin-1), so no byte is ever lost.
class WmfTextCodec {
public:
    static QString Decode(std::span<const uint8_t> bytes, uint8_t charset);
    // The code page name for a character set; empty when the bytes are taken as Latin-1.
    static const char* CodePageName(uint8_t charset);
};

}  // namespace quire
