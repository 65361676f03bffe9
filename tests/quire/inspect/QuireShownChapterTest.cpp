// One verdict on chapter size: the Linux reader shows every chapter the format can hold (up to
// kLargestShownChapter, the format's own bound), so check passes, and make and import make,
// chapters past the text box's 16 MiB, wherever the bytes come from; the bound's message names
// the size for a reader with a bound of its own. A book with a Windows program in front is held
// to the Windows reader's bound (kLargestWindowsShownChapter), which is the format's too since
// its view pages a large chapter, by make, rehost and check alike.
#include "QuireTestSupport.h"
#include "container/ShownChapterSize.h"
#include "container/WindowsTestProgram.h"

namespace quire::test {
namespace {

const std::string kHead = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
constexpr int64_t kBoxLimit = int64_t(16) << 20;  // the text box's largest chapter
constexpr int64_t kMiB = int64_t(1) << 20;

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

// The programs a book may carry in front, written into the test directory: the Windows
// reader's kind (a PE program; the real one exists only after scripts/build-windows), an old
// 16-bit reader, and the Linux stand-in.
class QuireWindowsChapterTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        WriteFile(Path("windows.exe"), PeProgram({"KERNEL32.dll", "USER32.dll"}).bytes);
        WriteFile(Path("old16.exe"), NeProgram({"KERNEL", "USER"}).bytes);
    }
    // Writes a manifest of one chapter of `size` bytes of 'x' (raw), as book.toml.
    void WriteManifest(int64_t size) {
        WriteFile(Path("big.txt"), std::string(size_t(size), 'x'));
        WriteFile(Path("book.toml"),
                  kHead + "\n[[chapter]]\ntitle = \"Big\"\ntext = \"big.txt\"\n");
    }
};

// Past the 16 MiB the Windows reader once held chapters to: every program in front is passed a
// chapter of 17 MiB by make, rehost and check alike.
TEST_F(QuireWindowsChapterTest, MakeRehostAndCheckPassAChapterPastTheOld16MiBBehindEveryReader) {
    for (const std::string& program :
         {std::string("windows.exe"), reader_.filename().string(), std::string("old16.exe")}) {
        SCOPED_TRACE(program);
        WriteManifest(17 * kMiB);
        fs::remove(Path("book"));
        const ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", program});
        EXPECT_EQ(make.exitCode, 0) << make.err;
        ASSERT_TRUE(fs::exists(Path("book")));
        const ToolRun check = Quire({"check", "book"});
        EXPECT_EQ(check.out.find("will not show"), std::string::npos) << check.out;

        // The old bound, written by the real writer behind the program (as an older quire
        // made such books), and a code page text that grows past it in UTF-8.
        BookSource book = SampleBook();
        book.chapters.resize(1);
        book.chapters[0].text.bytes = std::string(size_t(9 * kMiB), '\xE9');
        ASSERT_TRUE(WriteBook(Path(program), book, Path("old")).ok());
        fs::remove(Path("new"));
        const ToolRun rehost =
            Quire({"rehost", "old", "-o", "new", "--reader", program, "--code-page", "1251"});
        EXPECT_EQ(rehost.exitCode, 0) << rehost.err;
        EXPECT_TRUE(fs::exists(Path("new")));
    }
}

// The Windows reader itself, where scripts/build-windows has put it beside quire (scripts/test
// does): make --for windows makes what --for linux makes.
TEST_F(QuireWindowsChapterTest, MakeForWindowsMakesWhatMakeForLinuxMakes) {
    if (!fs::exists(fs::path(QUIRE_BIN_DIR) / "quire-reader.exe"))
        GTEST_SKIP() << "no quire-reader.exe beside quire: scripts/build-windows makes it";
    WriteManifest(17 * kMiB);
    for (const char* target : {"windows", "linux"}) {
        SCOPED_TRACE(target);
        fs::remove(Path("book"));
        const ToolRun make = Quire({"make", "book.toml", "-o", "book", "--for", target});
        EXPECT_EQ(make.exitCode, 0) << make.err;
        EXPECT_TRUE(fs::exists(Path("book")));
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
