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
