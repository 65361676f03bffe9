/*
 * Converts Windows-1252 text into UTF-8 for the EPUB pages. SplitTextForEpub cuts a chapter text
 * into lines and counts what it changes, while LineForEpub converts a single line such as a title.
 * Both pass every byte through the same control-character filter and the same table-driven
 * decoder.
 */
#include "quire/EpubText.h"

#include "runtime/CodePage.h"

namespace quire {

namespace {

// Tab is kept because XML allows it. CR and LF are below 0x20 as well, so SplitTextForEpub must
// test for them before calling this, and LineForEpub drops them.
bool IsXmlControl(unsigned char byte) { return byte < 0x20 && byte != '\t'; }

// Appends the UTF-8 form of one Windows-1252 byte.
void AppendDecoded(std::string& out, unsigned char byte) {
    // A char16_t unit never exceeds 0xFFFF, so three UTF-8 bytes are always enough: a unit below
    // 0x80 takes one byte, a unit from 0x80 to 0x7FF takes two, and any larger unit takes three.
    char16_t unit = Windows1252Table()[byte];
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

}  // namespace

EpubTextLines SplitTextForEpub(std::string_view text) {
    EpubTextLines result;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {
            // CR LF counts as one line end and is not counted in otherLineEnds. For example,
            // "a\rb\r\n" gives the lines "a", "b" and "" with otherLineEnds 1.
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            } else {
                ++result.otherLineEnds;
            }
            result.lines.push_back(std::move(line));
            line.clear();
        } else if (IsXmlControl(byte)) {
            ++result.controlsLeftOut;
        } else {
            AppendDecoded(line, byte);
        }
    }
    // The last piece is pushed even when it is empty, so "" gives one empty line and "x\n" gives
    // "x" and "".
    result.lines.push_back(std::move(line));
    return result;
}

std::string LineForEpub(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (!IsXmlControl(byte)) AppendDecoded(out, byte);
    }
    return out;
}

}  // namespace quire
