/*
 * Checks the Windows-1252 conversions: single bytes to UTF-16 code units, code points back to
 * bytes, and whole strings to UTF-16 and UTF-8. The single-byte function serves as the reference
 * that the string decoder and the reverse mapping must agree with.
 */
#include "runtime/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

// The samples mix bytes that keep their own value, bytes in 0x80–0x9F that map elsewhere, and the
// bytes there (0x81, 0x8D, 0x8F, 0x90, 0x9D) that pass through unchanged.
TEST(CodePage, ByteToUnicode) {
    const struct {
        uint8_t byte;
        char16_t unicode;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC},
        {0x81, 0x0081}, {0x82, 0x201A}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUnicode(c.byte), c.unicode) << "byte " << int(c.byte);
    }
}

// All 256 byte values, NUL included, go in one string, so a dropped or merged byte would change
// the size or shift every later offset.
TEST(CodePage, EveryByteRoundTripsAndKeepsItsOffset) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    std::u16string decoded = DecodeWindows1252(all);
    ASSERT_EQ(decoded.size(), all.size());
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(decoded[b], Windows1252ToUnicode(uint8_t(b)));
        EXPECT_EQ(UnicodeToWindows1252(decoded[b]), uint8_t(b)) << "byte " << b;
    }
}

TEST(CodePage, CodePointsWithoutAByte) {
    // U+0080 and the other C1 code points that 1252 fills with printable characters.
    for (char32_t cp : {char32_t(0x80), char32_t(0x83), char32_t(0x9F), char32_t(0x100),
                        char32_t(0x3B1), char32_t(0x1F600)}) {
        // An unmappable code point gives no byte at all rather than a substitute. This holds even
        // beyond the 16-bit range, as with 0x1F600.
        EXPECT_EQ(UnicodeToWindows1252(cp), std::nullopt) << "U+" << std::hex << int(cp);
    }
}

TEST(CodePage, Utf8) {
    EXPECT_EQ(DecodeWindows1252ToUtf8("caf\xE9 \x80 \x93q\x94 \x81"),
              "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
    // The embedded NUL survives, so decoding follows the string's length rather than stopping at a
    // zero byte.
    EXPECT_EQ(DecodeWindows1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(DecodeWindows1252ToUtf8(""), "");
}

}  // namespace
}  // namespace quire
