// quire find: every hit in every chapter, with the find dialog's matching.
#include <gtest/gtest.h>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

class QuireFindTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path("book")).ok());
    }
};

TEST_F(QuireFindTest, FindsEveryHitAcrossChapters) {
    struct Case {
        const char* text;
        int exitCode;
        std::string out;
    };
    const Case cases[] = {
        // Chapter 1: "... He finds ...", chapter 2: "FIND find Find": case folds for a-z, and
        // a line with three hits is shown once.
        {"nd", 0,
         "chapter 1 \"The Keeper\" line 2 at 36: He finds the lamp.\n"
         "chapter 2 \"Naïve storm\" line 2 at 22,27,32: FIND find Find\n"},
        // Windows-1252 letters match only in their own case: É is not é.
        {"ÉTÉ", 0, "chapter 2 \"Naïve storm\" line 1 at 14: A storm. Finé ÉTÉ.\n"},
        {"été", 1, ""},
        {"Finé", 0, "chapter 2 \"Naïve storm\" line 1 at 9: A storm. Finé ÉTÉ.\n"},
        // A hit that spans a line end shows the line it starts on.
        {".\r\nfind", 0, "chapter 2 \"Naïve storm\" line 1 at 17: A storm. Finé ÉTÉ.\n"},
        {"\nFIND", 0, "chapter 2 \"Naïve storm\" line 1 at 19: A storm. Finé ÉTÉ.\n"},
        {"lighthouse", 1, ""},  // the title is not chapter text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ToolRun run = Quire({"find", "book", c.text});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(QuireFindTest, OverlappingHitsAndJson) {
    BookSource source;
    source.windowColour = "navy";
    source.textColour = "white";
    BookChapterSource chapter;
    chapter.title = "A \"quoted\" title";
    chapter.text.bytes = "xaaaa\r\nb\rc\nd\r\r\naa";
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("aaaa")).ok());

    // CR LF, a lone CR and a lone LF each end a line.
    ToolRun text = Quire({"find", "aaaa", "AA"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out,
              "chapter 1 \"A \\\"quoted\\\" title\" line 1 at 1,2,3: xaaaa\n"
              "chapter 1 \"A \\\"quoted\\\" title\" line 6 at 15: aa\n");
    ToolRun json = Quire({"find", "aaaa", "aaa", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, R"({
  "format": 1,
  "text": "aaa",
  "hits": 2,
  "complete": true,
  "lines": [
    {
      "chapter": 1,
      "title": "A \"quoted\" title",
      "line": 1,
      "offsets": [
        1,
        2
      ],
      "text": "xaaaa"
    }
  ]
}
)");
    ToolRun none = Quire({"find", "aaaa", "b", "--json"});
    EXPECT_EQ(none.exitCode, 0);
    ToolRun absent = Quire({"find", "aaaa", "z", "--json"});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.out,
              "{\n  \"format\": 1,\n  \"text\": \"z\",\n  \"hits\": 0,\n  \"complete\": true,\n"
              "  \"lines\": []\n}\n");
}

// A long paragraph shows only the neighbourhood of the hit.
TEST_F(QuireFindTest, ShortensLongLinesAroundTheHit) {
    BookSource source;
    BookChapterSource chapter;
    chapter.title = "Long";
    chapter.text.bytes = std::string(300, 'a') + "needle" + std::string(300, 'b');
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("long")).ok());
    ToolRun run = Quire({"find", "long", "needle"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "chapter 1 \"Long\" line 1 at 300: ..." + std::string(80, 'a') + "needle" +
                           std::string(80, 'b') + "...\n");
}

// One line of 1 MiB holding a hit at every byte: the output stops at the limit (10000 hits by
// default, or --max-count), says so, shows the line once and cut, and grows linearly with the
// hits shown, not with the hits times the line.
TEST_F(QuireFindTest, ALongLineFullOfHitsStopsAtTheLimit) {
    BookSource source;
    BookChapterSource chapter;
    chapter.title = "A";
    chapter.text.bytes = std::string(1 << 20, 'a');
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("aaa")).ok());
    struct Case {
        std::vector<std::string> options;
        int64_t shown;
    };
    const Case cases[] = {{{}, 10000}, {{"-m", "3"}, 3}, {{"--max-count=1"}, 1}, {{"-m7"}, 7}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"find", "aaa", "a"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun run = Quire(args);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run.exitCode, 0);
        std::string offsets;
        for (int64_t i = 0; i < c.shown; ++i) offsets += (i ? "," : "") + std::to_string(i);
        EXPECT_EQ(run.out,
                  "chapter 1 \"A\" line 1 at " + offsets + ": " + std::string(81, 'a') + "...\n");
        EXPECT_EQ(run.err, "quire find: stopped after " + std::to_string(c.shown) +
                               (c.shown == 1 ? " hit" : " hits") +
                               "; --max-count N shows up to N\n");
    }
    for (const char* bad : {"0", "-1", "x", "3x", ""}) {
        ToolRun run = Quire({"find", "aaa", "a", "--max-count", bad});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("--max-count needs a whole number"), std::string::npos) << run.err;
    }
}

// A chapter of several blocks: a hit at the end, found in place, with its line number.
TEST_F(QuireFindTest, FindsAHitAtTheEndOfALargeChapter) {
    BookSource source;
    BookChapterSource first;
    first.title = "Big";
    std::string line = std::string(78, 'x') + "\r\n";
    for (int i = 0; i < 40000; ++i) first.text.bytes += line;
    first.text.bytes += "the Needle";
    BookChapterSource second;
    second.title = "Small";
    second.text.bytes = "needle";
    source.chapters = {first, second};
    ASSERT_TRUE(WriteBook(reader_, source, Path("big")).ok());
    ToolRun run = Quire({"find", "big", "NEEDLE"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "chapter 1 \"Big\" line 40001 at 3200004: the Needle\n"
              "chapter 2 \"Small\" line 1 at 0: needle\n");
}

TEST_F(QuireFindTest, RefusesTextItCannotSearchFor) {
    ToolRun cjk = Quire({"find", "book", "\xE4\xB8\xAD"});
    EXPECT_EQ(cjk.exitCode, 2);
    EXPECT_NE(cjk.err.find("character U+4E2D"), std::string::npos) << cjk.err;
    EXPECT_EQ(Quire({"find", "book", ""}).exitCode, 2);
    // A text that starts with "-" after "--".
    ToolRun dash = Quire({"find", "book", "--", "-x"});
    EXPECT_EQ(dash.exitCode, 1) << dash.err;
}

}  // namespace
}  // namespace quire::test
