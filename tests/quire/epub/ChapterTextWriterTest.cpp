// An imported chapter's text written a paragraph at a time: the file holds what joining the
// whole chapter gave, and its size as make stores it is that of the whole file, whatever falls
// on the seams between paragraphs.
#include <gtest/gtest.h>

#include "quire/epub/ChapterTextWriter.h"
#include "quire/text/TextEncoding.h"
#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

// Each case runs only in the pass whose unicode flag it shares. Within a pass one writer takes
// every case in turn, so a case passes only if Open starts afresh after the previous chapter's
// Close.
TEST(ChapterTextWriter, WritesTheJoinedTextAndMeasuresItAsMakeStoresIt) {
    struct Case {
        const char* what;
        bool unicode;
        std::string title;
        std::vector<FlatBlock> blocks;
        std::string file;
    };
    // In the title case, "A  title" with two spaces and a heading with a no-break space count as
    // the same, so that first heading is dropped while the later one stays as text. A title alone
    // leaves an empty file. In the CR case a paragraph's closing CR meets the separator's LF and
    // makes a CRLF across the seam.
    const Case cases[] = {
        {"paragraphs with a blank line between", false, "T", {{"One"}, {"Two"}}, "One\n\nTwo\n"},
        {"no paragraph, no line end", false, "T", {}, ""},
        {"a first heading that repeats the title",
         false,
         "A  title",
         {{"A\u00A0title", true}, {"x"}, {"A title", true}},
         "x\n\nA title\n"},
        {"the title alone", false, "Only", {{" Only ", true}}, ""},
        {"another heading first", false, "T", {{"Other", true}, {"x"}}, "Other\n\nx\n"},
        {"exact lines carry their own end",
         false,
         "T",
         {{"a"}, {"line\n", false, true}},
         "a\n\nline\n"},
        {"exact lines without an end", false, "T", {{"line", false, true}}, "line"},
        {"a CR ending a paragraph meets the separator's LF",
         false,
         "T",
         {{"one\r"}, {"\rtwo\r", false, true}, {"\r"}},
         "one\r\n\n\rtwo\r\n\n\r\n"},
        {"characters Windows-1252 lacks",
         false,
         "T",
         {{"\u0141\u2003x\u200B"}, {"\u2212"}},
         "? x\n\n-\n"},
        {"a byte order mark starts the text and a later paragraph",
         true,
         "T",
         {{"\uFEFFfirst \u4E2D"}, {"\uFEFFsecond\r"}, {"\nthird"}},
         "\uFEFFfirst \u4E2D\n\n\uFEFFsecond\r\n\n\nthird\n"},
        {"bytes that are not UTF-8",
         true,
         "T",
         {{"a\xFF"}, {"\xE2\x80"}},
         "a\uFFFD\n\n\uFFFD\uFFFD\n"},
    };
    test::TempDir dir;
    const std::string path = dir.File("chapter.txt");
    for (const bool unicode : {false, true}) {
        // One writer for every chapter of a book, as the import uses it.
        ChapterTextWriter writer(unicode);
        for (const Case& c : cases) {
            if (c.unicode != unicode) continue;
            SCOPED_TRACE(c.what);
            writer.Open(path, c.title);
            for (FlatBlock block : c.blocks) writer.Add(std::move(block));
            ASSERT_TRUE(writer.Close().ok());
            const std::string file = test::ReadFileBytes(path);
            EXPECT_EQ(file, c.file);
            EncodingOptions options;
            options.unicode = unicode;
            EncodingReport report;
            // The stored size is checked against converting the whole file at once, so the
            // writer's paragraph-by-paragraph count must agree even where a CR and an LF straddle
            // two paragraphs.
            const std::optional<std::string> stored =
                ChapterTextToWindows1252(file, options, &report);
            ASSERT_TRUE(stored.has_value());
            ASSERT_TRUE(writer.storedSize().has_value());
            EXPECT_EQ(*writer.storedSize(), int64_t(stored->size()));
        }
    }
}

TEST(ChapterTextWriter, CountsWhatTheFittingReplacedForTheWholeChapter) {
    test::TempDir dir;
    ChapterTextWriter writer(false);
    writer.Open(dir.File("one.txt"), "T");
    // U+0141 appears twice here and once in the next paragraph, so its count of 3 is summed over
    // the whole chapter, not per Add.
    writer.Add({"\u0141 \u0141"});
    writer.Add({"\u200B\u0141"});
    ASSERT_TRUE(writer.Close().ok());
    EXPECT_EQ(writer.replaced(), (std::map<char32_t, int>{{0x141, 3}, {0x200B, 1}}));
    // A second chapter on the same writer starts with no replacements counted.
    writer.Open(dir.File("two.txt"), "T");
    writer.Add({"plain"});
    ASSERT_TRUE(writer.Close().ok());
    EXPECT_TRUE(writer.replaced().empty());
    // A folder that does not exist shows as a failure from Close; Open here returns nothing the
    // test checks.
    writer.Open(dir.File("no-such-folder/three.txt"), "T");
    writer.Add({"text"});
    EXPECT_FALSE(writer.Close().ok());
}

}  // namespace
}  // namespace quire
