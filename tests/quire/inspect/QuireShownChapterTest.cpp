// One verdict on chapter size: the Linux reader shows every chapter the format can hold (up to
// kLargestShownChapter, the format's own bound), so check passes, and make and import make,
// chapters past the text box's 16 MiB, wherever the bytes come from; the bound's message names
// the size for a reader with a bound of its own. A book with a Windows program in front is held
// to the Windows reader's bound (kLargestWindowsShownChapter) by make, rehost and check alike.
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

const std::string kWindowsRefusal =
    "book.toml:7: chapter 1 text is larger than the reader shows: it holds 17825792 bytes, and the "
    "reader shows chapters of up to 16 MiB";

TEST_F(QuireWindowsChapterTest, MakeHoldsAWindowsReadersBookToItsBound) {
    struct Case {
        const char* what;
        std::string program;
        int64_t size;
        std::string refusal;  // empty: made
    };
    const Case cases[] = {
        {"a Windows reader, 17 MiB", "windows.exe", 17 * kMiB, kWindowsRefusal},
        {"a Windows reader, exactly its bound", "windows.exe", kBoxLimit, ""},
        {"the Linux reader, 17 MiB", reader_.filename().string(), 17 * kMiB, ""},
        {"an old 16-bit reader, 17 MiB: nothing lower is known of it", "old16.exe", 17 * kMiB, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteManifest(c.size);
        fs::remove(Path("book"));
        const ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", c.program});
        if (c.refusal.empty()) {
            EXPECT_EQ(make.exitCode, 0) << make.err;
            EXPECT_TRUE(fs::exists(Path("book")));
        } else {
            EXPECT_EQ(make.exitCode, 1);
            EXPECT_EQ(make.err, "quire make: " + c.refusal + "\n");
            EXPECT_FALSE(fs::exists(Path("book")));
        }
    }
}

// The book goes onto the new reader's bound, whatever the old one's was; a Windows-1252 text
// read in a code page is measured as the UTF-8 it becomes.
TEST_F(QuireWindowsChapterTest, RehostHoldsTheNewReadersBound) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> extra;  // after rehost old -o new --reader PROGRAM
        std::string program;
        std::string refusal;  // what follows "quire rehost: old: chapter 1 text ..."; empty: made
    };
    const Case cases[] = {
        {"17 MiB onto the Windows reader",
         std::string(size_t(17 * kMiB), 'x'),
         {},
         "windows.exe",
         "it holds 17825792 bytes, and the reader shows chapters of up to 16 MiB"},
        {"17 MiB onto the Linux reader",
         std::string(size_t(17 * kMiB), 'x'),
         {},
         reader_.filename().string(),
         ""},
        {"16 MiB onto the Windows reader",
         std::string(size_t(kBoxLimit), 'x'),
         {},
         "windows.exe",
         ""},
        {"9 MiB of Cyrillic in code page 1251, 18 MiB of UTF-8",
         std::string(size_t(9 * kMiB), '\xE9'),
         {"--code-page", "1251"},
         "windows.exe",
         "it holds 18874368 bytes, and the reader shows chapters of up to 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookSource book = SampleBook();
        book.chapters.resize(1);
        book.chapters[0].text.bytes = c.text;
        ASSERT_TRUE(WriteBook(reader_, book, Path("old")).ok());
        fs::remove(Path("new"));
        std::vector<std::string> args = {"rehost", "old", "-o", "new", "--reader", c.program};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun rehost = Quire(args);
        if (c.refusal.empty()) {
            EXPECT_EQ(rehost.exitCode, 0) << rehost.err;
            EXPECT_TRUE(fs::exists(Path("new")));
        } else {
            EXPECT_EQ(rehost.exitCode, 1);
            EXPECT_EQ(rehost.err,
                      "quire rehost: old: chapter 1 text is larger than the reader shows: " +
                          c.refusal + "\n");
            EXPECT_FALSE(fs::exists(Path("new")));
        }
    }
}

// The books are written by the real writer, which holds chapters to no reader's bound, behind
// each program: that is how such a book comes about (made by an older quire, or by hand).
TEST_F(QuireWindowsChapterTest, CheckJudgesByTheProgramInFront) {
    struct Case {
        const char* what;
        std::string program;
        int64_t size;
        bool reported;
    };
    const Case cases[] = {
        {"a Windows reader, 17 MiB", "windows.exe", 17 * kMiB, true},
        {"a Windows reader, exactly its bound", "windows.exe", kBoxLimit, false},
        {"the Linux reader, 17 MiB", reader_.filename().string(), 17 * kMiB, false},
        {"an old 16-bit reader, 17 MiB", "old16.exe", 17 * kMiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookSource book = SampleBook();
        book.chapters[1].text.bytes = std::string(size_t(c.size), 'x');
        ASSERT_TRUE(WriteBook(Path(c.program), book, Path("book")).ok());
        const ToolRun check = Quire({"check", "book"});
        const size_t said = check.out.find(
            "the reader will not show chapter 2's text: it holds 17825792 bytes, "
            "and the reader shows chapters of up to 16 MiB\n");
        EXPECT_EQ(said != std::string::npos, c.reported) << check.out;
        if (c.reported) {
            EXPECT_EQ(check.exitCode, 1);
        } else {
            EXPECT_EQ(check.out.find("will not show"), std::string::npos) << check.out;
        }
    }
}

// The Windows reader itself, where scripts/build-windows has put it beside quire (scripts/test
// does): make --for windows refuses what --for linux makes.
TEST_F(QuireWindowsChapterTest, MakeForWindowsRefusesWhatMakeForLinuxMakes) {
    if (!fs::exists(fs::path(QUIRE_BIN_DIR) / "quire-reader.exe"))
        GTEST_SKIP() << "no quire-reader.exe beside quire: scripts/build-windows makes it";
    WriteManifest(17 * kMiB);
    const ToolRun windows = Quire({"make", "book.toml", "-o", "book", "--for", "windows"});
    EXPECT_EQ(windows.exitCode, 1);
    EXPECT_EQ(windows.err, "quire make: " + kWindowsRefusal + "\n");
    EXPECT_FALSE(fs::exists(Path("book")));
    const ToolRun forLinux = Quire({"make", "book.toml", "-o", "book", "--for", "linux"});
    EXPECT_EQ(forLinux.exitCode, 0) << forLinux.err;
    EXPECT_TRUE(fs::exists(Path("book")));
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
