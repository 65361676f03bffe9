// One verdict on chapter size: the reader shows every chapter the format can hold (up to
// kLargestShownChapter, the format's own bound), so check passes, and make and import make,
// chapters past the text box's 16 MiB, wherever the bytes come from; the bound's message names
// the size for a reader with a bound of its own.
#include "QuireTestSupport.h"
#include "container/ShownChapterSize.h"

namespace quire::test {
namespace {

const std::string kHead = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
constexpr int64_t kBoxLimit = int64_t(16) << 20;  // the text box's largest chapter

TEST_F(QuireTest, CheckPassesChaptersPastTheTextBoxsSize) {
    for (const int64_t size : {kBoxLimit, kBoxLimit + 1, kBoxLimit * 2}) {
        SCOPED_TRACE(size);
        BookSource book = SampleBook();
        book.chapters[1].text.bytes = std::string(size_t(size), 'x');
        ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
        const ToolRun check = Quire({"check", Path("book").string()});
        EXPECT_EQ(check.out.find("will not show"), std::string::npos) << check.out;
    }
}

TEST_F(QuireTest, MakeMakesChaptersPastTheTextBoxsSize) {
    struct Case {
        const char* what;
        std::string encoding;  // the chapter's text-encoding line
        std::string text;
    };
    // In UTF-8 each LF becomes CR LF: 12 MiB of lines makes 18 MiB.
    std::string lines;
    while (lines.size() < 12u << 20) lines += "x\n";
    const Case cases[] = {
        {"raw, one byte past 16 MiB", "", std::string(size_t(kBoxLimit) + 1, 'x')},
        {"UTF-8 that grows past 16 MiB", "text-encoding = \"utf-8\"\n", lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("big.txt"), c.text);
        WriteFile(Path("book.toml"),
                  kHead + "\n[[chapter]]\ntitle = \"Big\"\ntext = \"big.txt\"\n" + c.encoding);
        fs::remove(Path("book"));
        const ToolRun make = Quire({"make", Path("book.toml").string(), "-o", Path("book").string(),
                                    "--reader", reader_.string()});
        EXPECT_EQ(make.exitCode, 0) << make.err;
        EXPECT_TRUE(fs::exists(Path("book")));
        const ToolRun check = Quire({"check", Path("book").string()});
        EXPECT_EQ(check.out.find("will not show"), std::string::npos) << check.out;
    }
}

TEST(ShownChapterSize, ReasonNamesTheBound) {
    struct Case {
        int64_t bytes, largest;
        std::string reason;
    };
    const Case cases[] = {
        {kLargestShownChapter, kLargestShownChapter, ""},
        {kLargestShownChapter + 1, kLargestShownChapter,
         "it holds 2147483648 bytes, and the reader shows chapters of up to 2147483647 bytes"},
        {kBoxLimit, kBoxLimit, ""},
        {kBoxLimit + 1, kBoxLimit,
         "it holds 16777217 bytes, and the reader shows chapters of up to 16 MiB"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChapterTooLargeReason(c.bytes, c.largest), c.reason);
}

}  // namespace
}  // namespace quire::test
