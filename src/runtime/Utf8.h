#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The code point shown for bytes that are not UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The well-formed UTF-8 sequence at text[at] (at < text.size()): its length, 1 to 4, with its
// code point in *code; or 0 when the byte there begins none (a stray continuation byte, a lead
// byte without its continuations, an overlong form, a surrogate, a value past U+10FFFF). The
// readers show such a byte, each on its own, as one U+FFFD and go on at the next byte: so every
// byte belongs to exactly one shown character, and a character never hides a valid one behind
// it.
int DecodeUtf8At(std::string_view text, size_t at, char32_t* code);

// text as UTF-16, each byte that begins no well-formed sequence as one U+FFFD (DecodeUtf8At's
// rule), a code point past U+FFFF as its surrogate pair. With unitOf, unitOf[b] is the index of
// the first UTF-16 unit of the character byte b belongs to (text.size() + 1 entries, the last
// the length of the result), so a byte offset on a character boundary maps to a UTF-16 position.
std::u16string DecodeUtf8ToUtf16(std::string_view text, std::vector<uint32_t>* unitOf = nullptr);

// How many bytes of text the first `characters` characters take, counting as DecodeUtf8At
// does (a byte that begins no sequence is one character): a cut there never falls inside a
// character.
size_t Utf8PrefixLength(std::string_view text, size_t characters);

// How many characters text holds, counting as Utf8PrefixLength does.
size_t CountUtf8Characters(std::string_view text);

// The offset of the first byte that begins no well-formed sequence, or npos when text is all
// UTF-8.
size_t FirstInvalidUtf8(std::string_view text);

}  // namespace quire
