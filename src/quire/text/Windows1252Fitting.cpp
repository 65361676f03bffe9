/*
 * Reduces UTF-8 text to the characters Windows-1252 holds while keeping it UTF-8, or tests whether
 * that reduction would lose anything. NextCodePoint decodes one character at a time and maps
 * malformed input to U+FFFD. StandIn picks the replacement that both FitToWindows1252 and
 * FitsWindows1252 use, so the two agree on what survives.
 */
#include "quire/text/Windows1252Fitting.h"

#include <cstdint>

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

// The code point at text[*at], advancing *at; U+FFFD for a malformed or overlong sequence.
char32_t NextCodePoint(std::string_view text, size_t* at) {
    auto byte = uint8_t(text[*at]);
    ++*at;
    if (byte < 0x80) return byte;
    // Lead bytes from 0x80 to 0xC1 are continuation bytes or would start overlong two-byte forms,
    // so they give -1.
    int extra = byte >= 0xF0 && byte < 0xF5 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC2 ? 1 : -1;
    if (extra < 0 || byte >= 0xF5) return 0xFFFD;
    char32_t code = byte & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // On a bad continuation byte *at stays on it, so that byte is decoded afresh on the next
        // call rather than swallowed.
        if (*at >= text.size() || (uint8_t(text[*at]) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (uint8_t(text[*at]) & 0x3F);
        ++*at;
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms are caught here: E0 80 80 decodes to 0, which is below 0x800, and so yields
    // U+FFFD.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0xFFFD;
    }
    return code;
}

// The stand-in for a character Windows-1252 lacks: 0 drops it.
char32_t StandIn(char32_t code) {
    if (code >= 0x2000 && code <= 0x200A) return ' ';  // en quad .. hair space
    if (code == 0x202F || code == 0x205F || code == 0x3000) return ' ';
    if (code == 0x200B || code == 0x200C || code == 0x200D || code == 0x2060 || code == 0xFEFF) {
        return 0;
    }
    if (code == 0x2010 || code == 0x2011 || code == 0x2012 || code == 0x2212) return '-';
    if (code == 0x2032) return '\'';
    if (code == 0x2033) return '"';
    if (code == 0x2044 || code == 0x2215) return '/';
    if (code == 0x2028 || code == 0x2029) return '\n';
    return '?';
}

}  // namespace

std::string FitToWindows1252(std::string_view utf8, std::map<char32_t, int>* replaced) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = NextCodePoint(utf8, &at);
        if (code != 0xFFFD && UnicodeToWindows1252(code)) {
            // Kept characters are written back as UTF-8, not as Windows-1252 bytes.
            AppendUtf8(out, code);
            continue;
        }
        if (replaced) ++(*replaced)[code];
        if (char32_t standIn = StandIn(code)) out += char(standIn);
    }
    return out;
}

bool FitsWindows1252(std::string_view utf8, char32_t* first) {
    size_t at = 0;
    while (at < utf8.size()) {
        const char32_t code = NextCodePoint(utf8, &at);
        if (code == 0xFFFD || UnicodeToWindows1252(code) || StandIn(code) != '?') continue;
        if (first != nullptr) *first = code;
        return false;
    }
    return true;
}

}  // namespace quire
