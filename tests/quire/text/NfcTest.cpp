// The NFC normaliser that make applies to a Unicode book's texts: the cases that exercise each
// step by hand, and a few thousand strings whose NFC this Python's unicodedata computed.
#include "quire/text/Nfc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Utf8.h"

namespace quire {
namespace {

std::string Utf8Of(const std::vector<char32_t>& codes) {
    std::string out;
    for (char32_t code : codes) AppendUtf8(out, code);
    return out;
}

TEST(NfcTest, ComposesReordersAndKeepsExclusions) {
    struct Case {
        const char* what;
        std::vector<char32_t> in;
        std::vector<char32_t> nfc;
    };
    const Case cases[] = {
        {"decomposed Latin accents",
         {'C', 'a', 'f', 'e', 0x301, ' ', 'n', 0x303},
         {'C', 'a', 'f', 0xE9, ' ', 0xF1}},
        // Dot below (class 220) written after the circumflex (230): ordered, then both compose.
        {"marks out of canonical order", {'a', 0x302, 0x323}, {0x1EAD}},
        {"two marks of one class keep their order", {'a', 0x301, 0x300}, {0xE1, 0x300}},
        {"a second mark joins what the first made", {'e', 0x304, 0x301}, {0x1E17}},
        {"Hangul lead and vowel", {0x1100, 0x1161}, {0xAC00}},
        {"Hangul lead, vowel and trail", {0x1112, 0x1161, 0x11AB}, {0xD55C}},
        {"Hangul syllable and trail", {0xAC00, 0x11A8}, {0xAC01}},
        {"a trail never joins a syllable that has one", {0xAC01, 0x11A8}, {0xAC01, 0x11A8}},
        // Vietnamese: ệ is e with dot below and circumflex, however the marks were typed.
        {"Vietnamese stacked marks",
         {'e', 0x302, 0x323, ' ', 'o', 0x31B, 0x301},
         {0x1EC7, ' ', 0x1EDB}},
        {"Vietnamese precomposed then a mark", {0x1EA1, 0x306}, {0x1EB7}},
        {"an excluded composite stays decomposed", {0x915, 0x93C}, {0x915, 0x93C}},
        {"an excluded composite is decomposed", {0x958}, {0x915, 0x93C}},
        {"singleton angstrom sign", {0x212B}, {0xC5}},
        {"singleton ohm sign", {0x2126}, {0x3A9}},
        {"a non-starter decomposition", {0x344}, {0x308, 0x301}},
        {"a mark with no base", {0x301, 'a'}, {0x301, 'a'}},
        {"a base after many marks", {'A', 0x30A, 0x301}, {0x1FA}},
        {"a starter second", {0x9C7, 0x9BE}, {0x9CB}},
        {"already NFC",
         {'H', 0xE9, 0x416, 0x5D0, 0x4E2D, 0x1F600},
         {'H', 0xE9, 0x416, 0x5D0, 0x4E2D, 0x1F600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToNfc(Utf8Of(c.in)), Utf8Of(c.nfc));
        EXPECT_EQ(ToNfc(Utf8Of(c.nfc)), Utf8Of(c.nfc));
    }
}

// The normaliser copies bytes that are not UTF-8 as they are (make refuses them before it
// normalises), and a mark after one does not reach back across it.
TEST(NfcTest, CopiesBytesThatAreNotUtf8) {
    EXPECT_EQ(ToNfc("plain ASCII\r\n"), "plain ASCII\r\n");
    EXPECT_EQ(ToNfc("e\xFF\xCC\x81"), "e\xFF\xCC\x81");
    EXPECT_EQ(ToNfc("\xC3"), "\xC3");
    EXPECT_EQ(ToNfc("e\xCC\x81\xE2\x82"), "\xC3\xA9\xE2\x82");
}

// A few thousand strings drawn by scripts/generate-nfc-tables --cases, with Python's NFC.
TEST(NfcTest, AgreesWithPythonsUnicodedata) {
    std::ifstream in(std::string(QUIRE_TEST_DATA) + "/nfc/cases.txt");
    ASSERT_TRUE(in) << "tests/data/nfc/cases.txt";
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t semicolon = line.find(';');
        ASSERT_NE(semicolon, std::string::npos) << line;
        auto parse = [](const std::string& hex) {
            std::vector<char32_t> codes;
            std::istringstream words(hex);
            std::string word;
            while (words >> word) codes.push_back(char32_t(std::stoul(word, nullptr, 16)));
            return Utf8Of(codes);
        };
        const std::string expected = parse(line.substr(semicolon + 1));
        EXPECT_EQ(ToNfc(parse(line.substr(0, semicolon))), expected) << line;
        ++checked;
    }
    EXPECT_GE(checked, 4000);
}

}  // namespace
}  // namespace quire
