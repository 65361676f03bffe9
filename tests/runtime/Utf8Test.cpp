#include "runtime/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

// Each byte that begins no well-formed sequence is one character of its own, so the valid
// character behind a broken one is never swallowed.
TEST(Utf8, DecodesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        int length;  // 0: not a sequence
        char32_t code;
    };
    const Case cases[] = {
        {"ASCII", "A", 1, U'A'},
        {"two bytes", "\xC3\xA9", 2, U'é'},
        {"three bytes", "\xE4\xB8\xAD", 3, U'中'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'😀'},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"stray continuation byte", "\x80", 0, 0},
        {"overlong two bytes", "\xC0\xAF", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"cut short at the end", "\xE4\xB8", 0, 0},
        {"cut short by ASCII",
         "\xE4\xB8"
         "A",
         0, 0},
        {"byte FF", "\xFF", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char32_t code = 0;
        EXPECT_EQ(DecodeUtf8At(c.bytes, 0, &code), c.length);
        if (c.length > 0) {
            EXPECT_EQ(code, c.code);
        }
    }
}

TEST(Utf8, CountsAndCutsByCharacters) {
    const std::string text = "a\xC3\xA9\xFF\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a é <FF> 中 😀
    EXPECT_EQ(CountUtf8Characters(text), 5u);
    const std::vector<size_t> prefix = {0, 1, 3, 4, 7, 11, 11};
    for (size_t n = 0; n < prefix.size(); ++n) EXPECT_EQ(Utf8PrefixLength(text, n), prefix[n]) << n;
    EXPECT_EQ(FirstInvalidUtf8(text), 3u);
    EXPECT_EQ(FirstInvalidUtf8("\xE4\xB8\xAD ok"), std::string::npos);
}

}  // namespace
}  // namespace quire

// The wide text the Windows reader draws and the map from byte offsets into it: a stray byte
// is one U+FFFD with a unit of its own, a code point past U+FFFF a surrogate pair, every byte
// of a character maps to the character's first unit.
TEST(Utf8, DecodesToUtf16WithAByteToUnitMap) {
    struct Case {
        std::string bytes;
        std::u16string text;
        std::vector<uint32_t> unitOf;
    };
    const Case cases[] = {
        {"", u"", {0}},
        {"a\xD0\x96", u"a\u0416", {0, 1, 1, 2}},
        {"\xF0\x9F\x98\x80z", u"\U0001F600z", {0, 0, 0, 0, 2, 3}},
        {"\x80\xE2\x82", u"\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        {"\xE6\x97\xA5\xFF", u"\u65E5\uFFFD", {0, 0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> unitOf;
        EXPECT_EQ(quire::DecodeUtf8ToUtf16(c.bytes, &unitOf), c.text) << c.bytes;
        EXPECT_EQ(unitOf, c.unitOf) << c.bytes;
        EXPECT_EQ(quire::DecodeUtf8ToUtf16(c.bytes), c.text) << c.bytes;
    }
}
