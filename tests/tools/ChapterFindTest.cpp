#include "tools/ChapterFind.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace quire {
namespace {

// A chapter too large to hold is searched a window at a time: every hit the whole chapter
// gives, in the same order and with the same lengths, hits across a window's edge included;
// and no read is larger than a window and the overlap a hit needs.
TEST(ChapterFind, WindowedSearchFindsWhatTheWholeChapterGives) {
    constexpr int64_t kEdge = ChapterFind::kWindow;
    const std::string kelvin = "\xE2\x84\xAA";  // folds to k, three bytes for one
    struct Placed {
        int64_t at;
        std::string text;
    };
    struct Case {
        const char* what;
        BookEncoding encoding;
        std::string filler;  // repeated to fill the chapter
        std::vector<Placed> placed;
        std::string findText;
        std::vector<int64_t> hits;
    };
    const Case cases[] = {
        {"across a window's edge, in a window's overlap, at the chapter's end",
         BookEncoding::kWindows1252,
         ".",
         {{kEdge - 3, "NEEDLE"},
          {2 * kEdge - 6, "needle"},
          {3 * kEdge - 3, "Needle"},
          {3 * kEdge + 999 - 6, "neeDLE"}},
         "needle",
         {kEdge - 3, 2 * kEdge - 6, 3 * kEdge - 3, 3 * kEdge + 999 - 6}},
        {"a folded letter longer than the one typed, across an edge; a window that begins "
         "inside a character",
         BookEncoding::kUnicode,
         "\xE2\x82\xAC",  // three bytes: a window from 2 * kEdge + 9 begins inside one
         {{kEdge - 1, kelvin + "elvin K"}, {3 * kEdge + 6, kelvin}},
         "k",
         {kEdge - 1, kEdge + 8, 3 * kEdge + 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string chapter;
        while (chapter.size() < size_t(3 * kEdge + 999)) chapter += c.filler;
        chapter.resize(size_t(3 * kEdge + 999));
        for (const Placed& placed : c.placed)
            chapter.replace(size_t(placed.at), placed.text.size(), placed.text);
        int64_t largestRead = 0;
        const auto read = [&chapter, &largestRead](int64_t offset, int64_t length,
                                                   std::string* into) {
            largestRead = std::max(largestRead, length);
            *into = chapter.substr(size_t(offset), size_t(length));
            return true;
        };
        ChapterFind windowed, whole;
        windowed.SetEncoding(c.encoding);
        whole.SetEncoding(c.encoding);
        for (const int64_t expected : c.hits) {
            EXPECT_EQ(whole.FindNext(chapter, c.findText).value_or(-1), expected);
            EXPECT_EQ(windowed.FindNext(int64_t(chapter.size()), read, c.findText).value_or(-1),
                      expected);
            EXPECT_EQ(windowed.hitLength(), whole.hitLength());
            EXPECT_EQ(windowed.position(), whole.position());
        }
        EXPECT_FALSE(windowed.FindNext(int64_t(chapter.size()), read, c.findText));
        EXPECT_FALSE(whole.FindNext(chapter, c.findText));
        EXPECT_EQ(windowed.position(), whole.position());
        EXPECT_LE(largestRead, kEdge + 4 * int64_t(c.findText.size()));
    }
    // A read that fails (the book cut meanwhile) finds nothing and moves nothing.
    ChapterFind cut;
    const auto cutShort = [](int64_t, int64_t, std::string* into) {
        *into = "needle";
        return false;
    };
    EXPECT_FALSE(cut.FindNext(3 * kEdge, cutShort, "needle"));
    EXPECT_EQ(cut.position(), 0);
}

}  // namespace
}  // namespace quire
