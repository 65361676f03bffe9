/*
 * Decodes UTF-8 one sequence at a time with DecodeUtf8At and builds the other helpers on that
 * call. Each helper walks from byte 0 and advances by the decoded length, or by exactly one byte
 * for a byte that begins no well-formed sequence. Because all of them use this one rule, prefix
 * lengths, character counts, the first invalid offset and the UTF-16 mapping agree on where
 * characters start.
 */
#include "runtime/Utf8.h"

namespace quire {

int DecodeUtf8At(std::string_view text, size_t at, char32_t* code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    int length = 0;
    char32_t value = 0;
    // The second byte's range for each lead (Unicode's table of well-formed sequences), which
    // rules out overlong forms, surrogates and values past U+10FFFF in one comparison.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 fall through to the final branch because they could only encode values below 0x80.
    // For example, C3 A9 gives value 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // E0 9F BF would be U+07FF spelled in three bytes; ED A0 would begin a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // This is checked before any continuation byte is read, so byte() stays inside text.
    if (text.size() - at < size_t(length)) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    value = (value << 6) | (byte(1) & 0x3F);
    // Only the second byte needs a range; later bytes just need the 10xxxxxx form.
    for (int k = 2; k < length; ++k) {
        if ((byte(size_t(k)) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(size_t(k)) & 0x3F);
    }
    *code = value;
    return length;
}

size_t Utf8PrefixLength(std::string_view text, size_t characters) {
    size_t at = 0;
    char32_t code = 0;
    for (; characters > 0 && at < text.size(); --characters) {
        const int length = DecodeUtf8At(text, at, &code);
        // Each step advances at least one byte, so the loop ends, and never past the end, because
        // length was checked.
        at += length > 0 ? size_t(length) : 1;
    }
    return at;
}

size_t CountUtf8Characters(std::string_view text) {
    size_t count = 0;
    char32_t code = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        const int length = DecodeUtf8At(text, at, &code);
        at += length > 0 ? size_t(length) : 1;
    }
    return count;
}

size_t FirstInvalidUtf8(std::string_view text) {
    char32_t code = 0;
    for (size_t at = 0; at < text.size();) {
        const int length = DecodeUtf8At(text, at, &code);
        if (length == 0) return at;
        at += size_t(length);
    }
    return std::string_view::npos;
}

std::u16string DecodeUtf8ToUtf16(std::string_view text, std::vector<uint32_t>* unitOf) {
    std::u16string out;
    out.reserve(text.size());
    if (unitOf) unitOf->assign(text.size() + 1, 0);
    char32_t code = 0;
    for (size_t at = 0; at < text.size();) {
        int length = DecodeUtf8At(text, at, &code);
        if (length == 0) {
            code = kReplacementCharacter;
            length = 1;
        }
        if (unitOf)
            for (int k = 0; k < length; ++k) (*unitOf)[at + size_t(k)] = uint32_t(out.size());
        if (code < 0x10000) {
            out.push_back(char16_t(code));
        } else {
            // For example, U+1F600 leaves 0xF600, which gives the pair D83D DE00.
            out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        at += size_t(length);
    }
    // Each byte of a sequence maps to that sequence's first unit; the extra entry holds the total
    // length.
    if (unitOf) unitOf->back() = uint32_t(out.size());
    return out;
}

}  // namespace quire
