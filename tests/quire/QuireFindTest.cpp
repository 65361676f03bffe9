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
        // Chapter 1: "... He finds ...", chapter 2: "FIND find Find": case folds for a-z.
        {"nd", 0,
         "chapter 1 \"The Keeper\" at 36: He finds the lamp.\n"
         "chapter 2 \"Naïve storm\" at 22: FIND find Find\n"
         "chapter 2 \"Naïve storm\" at 27: FIND find Find\n"
         "chapter 2 \"Naïve storm\" at 32: FIND find Find\n"},
        // Windows-1252 letters match only in their own case: É is not é.
        {"ÉTÉ", 0, "chapter 2 \"Naïve storm\" at 14: A storm. Finé ÉTÉ.\n"},
        {"été", 1, ""},
        {"Finé", 0, "chapter 2 \"Naïve storm\" at 9: A storm. Finé ÉTÉ.\n"},
        // A hit that spans a line end shows the line it starts on.
        {".\r\nfind", 0, "chapter 2 \"Naïve storm\" at 17: A storm. Finé ÉTÉ.\n"},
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
    chapter.text.bytes = "xaaaa\r\n";
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("aaaa")).ok());

    ToolRun text = Quire({"find", "aaaa", "AA"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out,
              "chapter 1 \"A \\\"quoted\\\" title\" at 1: xaaaa\n"
              "chapter 1 \"A \\\"quoted\\\" title\" at 2: xaaaa\n"
              "chapter 1 \"A \\\"quoted\\\" title\" at 3: xaaaa\n");
    ToolRun json = Quire({"find", "aaaa", "aaa", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, R"({
  "text": "aaa",
  "count": 2,
  "hits": [
    {
      "chapter": 1,
      "title": "A \"quoted\" title",
      "offset": 1,
      "line": "xaaaa"
    },
    {
      "chapter": 1,
      "title": "A \"quoted\" title",
      "offset": 2,
      "line": "xaaaa"
    }
  ]
}
)");
    ToolRun none = Quire({"find", "aaaa", "b", "--json"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "{\n  \"text\": \"b\",\n  \"count\": 0,\n  \"hits\": []\n}\n");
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
    EXPECT_EQ(run.out, "chapter 1 \"Long\" at 300: ..." + std::string(80, 'a') + "needle" +
                           std::string(80, 'b') + "...\n");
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
