/*
 * Checks FindAsciiFold, which returns the offset of the first hit of a needle at or after a start
 * offset, with only a-z folded onto A-Z, or -1 for no hit or an empty needle. A table of fixed
 * cases pins the edges. Random texts over small alphabets are held to NaiveFind, the byte-by-byte
 * reference. Repetitive text checks that the exact answer survives when a cheap candidate filter
 * passes at nearly every offset.
 */
#include "container/ChapterSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "NaiveFoldFind.h"

namespace quire {
namespace {

using test::NaiveFind;

TEST(ChapterSearch, Cases) {
    // 100 'x', then "Needle" at offsets 100 to 105, then 50 'y' at 106 to 155. So "xneedley" hits
    // at 99, 50 'Y' fit exactly at 106, and 51 would run one byte past the end.
    const std::string longText = std::string(100, 'x') + "Needle" + std::string(50, 'y');
    const struct {
        std::string hay, needle;
        size_t from;
        // -1 means no hit; a start at or past the text's end, such as 3 or 99 in "abc", also gives
        // -1.
        int64_t expected;
    } cases[] = {
        {"Hello World", "world", 0, 6},
        {"Hello World", "WORLD", 0, 6},
        {"Hello World", "o w", 0, 4},
        {"Hello World", "o", 5, 7},
        {"Hello World", "Hello", 1, -1},
        {"Hello World", "", 0, -1},
        {"", "a", 0, -1},
        {"abc", "abcd", 0, -1},
        {"abc", "c", 3, -1},
        {"abc", "c", 99, -1},
        {"abc", "abc", 0, 0},
        {"aaaa", "aa", 1, 1},  // overlapping hits
        {"ababab", "BAB", 0, 1},
        {"inside words: Catalogue", "TALO", 0, 16},
        {"caf\xC9 caf\xE9", "CAF\xE9", 0, 5},  // accented letters only match themselves
        {"[@`{", "{", 0, 3},                   // bytes next to the letters do not fold
        {"[", "{", 0, -1},
        {"@", "`", 0, -1},
        {std::string("a\0b\0c", 5), std::string("\0C", 2), 0, 3},
        {"line one\r\nLINE two", "e\r\nl", 0, 7},
        {longText, "NEEDLE", 0, 100},
        {longText, "needle", 101, -1},
        {longText, "xneedley", 0, 99},
        {longText, "y", 0, 106},
        {longText, std::string(50, 'Y'), 0, 106},
        {longText, std::string(51, 'Y'), 0, -1},
    };
    // The pairs '[' and '{', and '@' and '`', each differ by 32 as case pairs do, so their cases
    // check that folding joins only a-z with A-Z and that clearing one bit is not enough.
    for (const auto& c : cases) {
        EXPECT_EQ(FindAsciiFold(c.hay, c.needle, c.from), c.expected)
            << "\"" << c.needle << "\" from " << c.from << " in \"" << c.hay.substr(0, 40) << "\"";
    }
}

// Random texts over small alphabets (so hits, near hits and overlaps are common) against the
// reference, from every kind of start.
TEST(ChapterSearch, AgreesWithTheReferenceOnRandomText) {
    std::mt19937 random(1234);
    const std::string alphabets[] = {"aA", "abAB", "aAbB[{@`\xE1\xC1", "xyzXYZ \r\n"};
    for (int round = 0; round < 4000; ++round) {
        const std::string& alphabet = alphabets[round % 4];
        auto pick = [&] { return alphabet[random() % alphabet.size()]; };
        std::string hay(random() % 200, ' ');
        for (char& c : hay) c = pick();
        std::string needle;
        // The needle is cut from the text at a random place, up to 20 bytes (substr stops at the
        // end), so that hits are certain.
        if (!hay.empty() && random() % 2) {  // often a piece of the text, case changed
            size_t at = random() % hay.size();
            needle = hay.substr(at, 1 + random() % 20);
            for (char& c : needle) {
                if (random() % 2 && c >= 'a' && c <= 'z') c = char(c - 32);
            }
        } else {
            // Zero to five random bytes, so empty needles, which must give -1, are tried too.
            needle.resize(random() % 6);
            for (char& c : needle) c = pick();
        }
        // Starts run up to one past the end, so starting exactly at and beyond the text's end is
        // covered.
        size_t from = hay.empty() ? 0 : random() % (hay.size() + 2);
        ASSERT_EQ(FindAsciiFold(hay, needle, from), NaiveFind(hay, needle, from))
            << "needle \"" << needle << "\" from " << from << " in \"" << hay << "\"";
    }
}

// Text made to defeat a first-and-last-byte filter: every offset is a candidate.
TEST(ChapterSearch, RepetitiveTextStaysCorrect) {
    // 255 bytes whose first and last bytes fold to match every 'A' of the text; only the single
    // 'b' at 200 tells a hit from a miss.
    const std::string needle = std::string(200, 'a') + "b" + std::string(54, 'a');
    std::string hay(1 << 20, 'A');
    EXPECT_EQ(FindAsciiFold(hay, needle, 0), -1);
    hay.replace(700000, needle.size(), needle);
    EXPECT_EQ(FindAsciiFold(hay, needle, 0), 700000);
    // The one copy starts at 700000, and the rest is 'A', so no later start can hit.
    EXPECT_EQ(FindAsciiFold(hay, needle, 700001), -1);

    // Long near-repetitive texts, where the search hands over to its linear fallback part way.
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        std::string text(20000 + random() % 20000, 'a');
        for (char& c : text) {
            unsigned r = random() % 1000;
            c = r < 3 ? 'b' : (r < 500 ? 'A' : 'a');
        }
        // One to forty 'a' with a single 'B' somewhere, so a hit needs one of the rare 'b' at
        // exactly that place.
        std::string pattern(1 + random() % 40, 'a');
        pattern[random() % pattern.size()] = 'B';
        size_t from = random() % 1000;
        ASSERT_EQ(FindAsciiFold(text, pattern, from), NaiveFind(text, pattern, from))
            << "round " << round;
    }
}

}  // namespace
}  // namespace quire
