// One verdict on chapter size: a chapter text the reader will not show (over
// kLargestShownChapter) is reported by check, refused by make and by import, wherever the
// bytes come from.
#include "QuireTestSupport.h"
#include "container/ShownChapterSize.h"

namespace quire::test {
namespace {

const std::string kHead = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";

TEST_F(QuireTest, CheckReportsAChapterTheReaderWillNotShow) {
    for (const int64_t size : {kLargestShownChapter, kLargestShownChapter + 1}) {
        SCOPED_TRACE(size);
        BookSource book = SampleBook();
        book.chapters[1].text.bytes = std::string(size_t(size), 'x');
        ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
        const ToolRun check = Quire({"check", Path("book").string()});
        const std::string said = "the reader will not show chapter 2's text: it holds " +
                                 std::to_string(size) +
                                 " bytes, and the reader shows chapters of up to 16 MiB";
        if (size > kLargestShownChapter) {
            EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
            EXPECT_NE(check.out.find(said), std::string::npos) << check.out;
        } else {
            EXPECT_EQ(check.out.find("will not show"), std::string::npos) << check.out;
        }
    }
}

TEST_F(QuireTest, MakeRefusesAChapterTheReaderWillNotShow) {
    struct Case {
        const char* what;
        std::string encoding;  // the chapter's text-encoding line
        std::string text;
        bool refused;
    };
    // In UTF-8 each LF becomes CR LF: the made size counts, not the file's.
    std::string lines;
    while (lines.size() < 12u << 20) lines += "x\n";
    const Case cases[] = {
        {"raw, exactly the limit", "", std::string(size_t(kLargestShownChapter), 'x'), false},
        {"raw, one byte more", "", std::string(size_t(kLargestShownChapter) + 1, 'x'), true},
        {"UTF-8 under the limit that grows past it", "text-encoding = \"utf-8\"\n", lines, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("big.txt"), c.text);
        WriteFile(Path("book.toml"),
                  kHead + "\n[[chapter]]\ntitle = \"Big\"\ntext = \"big.txt\"\n" + c.encoding);
        fs::remove(Path("book"));
        const ToolRun make = Quire({"make", Path("book.toml").string(), "-o", Path("book").string(),
                                    "--reader", reader_.string()});
        if (!c.refused) {
            EXPECT_EQ(make.exitCode, 0) << make.err;
            continue;
        }
        EXPECT_EQ(make.exitCode, 1) << make.err;
        EXPECT_NE(make.err.find("book.toml:7: chapter 1 text is larger than the reader shows: it "
                                "holds "),
                  std::string::npos)
            << make.err;
        EXPECT_FALSE(fs::exists(Path("book")));
    }
}

}  // namespace
}  // namespace quire::test
