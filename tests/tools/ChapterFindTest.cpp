#include "tools/ChapterFind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

// One press of "Find Next": the text typed and the hit expected (-1: none).
struct Press {
    std::string findText;
    int64_t hit;
};

struct StepCase {
    const char* what;
    std::string chapter;
    std::vector<Press> presses;
};

TEST(ChapterFind, StepsThroughTheChapter) {
    const StepCase cases[] = {
        {"overlapping hits in turn, then nothing, and the position stays",
         "aaaa",
         {{"aa", 0}, {"aa", 1}, {"aa", 2}, {"aa", -1}, {"aa", -1}}},
        {"a-z and A-Z alike; other bytes only themselves",
         "Caf\xE9 CAF\xC9 caf\xE9",
         {{"CAF\xE9", 0}, {"caf\xE9", 10}, {"caf\xE9", -1}}},
        {"a text differing only in letter case goes on; another starts over",
         "one two one two",
         {{"one", 0}, {"ONE", 8}, {"two", 4}, {"Two", 12}}},
        {"a hit on the last byte", "abc", {{"c", 2}, {"c", -1}}},
        {"a find text longer than the chapter", "ab", {{"abc", -1}}},
        {"line ends are bytes like any other", "a\r\nb", {{"\r\nB", 1}}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChapterFind find;
        for (const Press& press : c.presses) {
            const std::optional<int64_t> hit = find.FindNext(c.chapter, press.findText);
            EXPECT_EQ(hit.value_or(-1), press.hit) << press.findText;
        }
    }
}

// A newly opened chapter is searched from the top with the same text; start-up forgets the
// text, so even a hit further on is found from the top.
TEST(ChapterFind, RestartAndReset) {
    ChapterFind find;
    EXPECT_EQ(find.FindNext("x x x", "x"), 0);
    EXPECT_EQ(find.FindNext("x x x", "x"), 2);
    EXPECT_EQ(find.position(), 3);
    find.Restart();
    EXPECT_EQ(find.position(), 0);
    EXPECT_EQ(find.FindNext("x x x", "X"), 0);
    EXPECT_EQ(find.FindNext("x x x", "x"), 2);
    find.Reset();
    EXPECT_EQ(find.FindNext("x x x", "x"), 0);
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// In a Unicode book letters of every alphabet match in either case, a hit is whole characters
// (its length the chapter's bytes, which folding may make differ from the find text's), and the
// next search begins at the next character.
TEST(ChapterFind, UnicodeBookFoldsCaseAndKeepsToCharacters) {
    struct FoldedPress {
        std::string findText;
        int64_t hit;
        int64_t length;
    };
    struct Case {
        const char* what;
        std::string chapter;
        std::vector<FoldedPress> presses;
    };
    const Case cases[] = {
        {"Cyrillic both ways", "Жили ЖИЛИ жили", {{"жили", 0, 8}, {"ЖИЛИ", 9, 8}, {"Жили", 18, 8}}},
        {"Greek final sigma folds with Σ and σ",
         "ΟΔΟΣ οδος οδοσ",
         {{"οδος", 0, 8}, {"οδος", 9, 8}, {"οδος", 18, 8}, {"οδος", -1, 0}}},
        {"overlapping hits, one character apart",
         "жжж",
         {{"жж", 0, 4}, {"жж", 2, 4}, {"жж", -1, 0}}},
        {"the Kelvin sign is a k, three bytes long",
         "\xE2\x84\xAA"
         "elvin",
         {{"kelvin", 0, 8}}},
        {"no hit inside a character: 中 (E4 B8 AD) holds no \xB8", "中", {{"\xB8", -1, 0}}},
        {"a stray byte matches nothing",
         "a\xFF"
         "b",
         {{"ab", -1, 0}, {"b", 2, 1}}},
        {"a changed text starts over", "ab ab", {{"ab", 0, 2}, {"AB", 3, 2}, {"b", 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChapterFind find;
        find.SetEncoding(BookEncoding::kUnicode);
        for (const FoldedPress& press : c.presses) {
            const std::optional<int64_t> hit = find.FindNext(c.chapter, press.findText);
            EXPECT_EQ(hit.value_or(-1), press.hit) << press.findText;
            if (hit) {
                EXPECT_EQ(find.hitLength(), press.length) << press.findText;
            }
        }
    }
}

}  // namespace
}  // namespace quire
