#include "container/BookWriter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

namespace fs = std::filesystem;

// A directory or file of the test by its UTF-8 path, joined with "/" (which Windows takes too),
// handed to the writer as the std::string it takes and to std::filesystem as a path.
struct TestPath {
    std::string text;
    TestPath operator/(std::string_view name) const { return {text + "/" + std::string(name)}; }
    operator std::string() const { return text; }
    operator fs::path() const { return test::FsPath(text); }
};

// The parts of a written book as a reader finds them from the end.
struct WrittenBook {
    std::string bytes;
    int64_t contentsStart = 0;
    std::vector<std::string> lines;  // the contents block split at CR LF
};

WrittenBook Parse(const TestPath& path) {
    WrittenBook book;
    book.bytes = test::ReadFileBytes(path);
    const std::string& b = book.bytes;
    EXPECT_GE(b.size(), 8u);
    EXPECT_EQ(b.substr(b.size() - 4), "jjjj");
    uint32_t length = uint8_t(b[b.size() - 8]) | uint32_t(uint8_t(b[b.size() - 7])) << 8 |
                      uint32_t(uint8_t(b[b.size() - 6])) << 16 |
                      uint32_t(uint8_t(b[b.size() - 5])) << 24;
    book.contentsStart = int64_t(b.size()) - 8 - length;
    std::string block = b.substr(size_t(book.contentsStart), length);
    EXPECT_TRUE(block.empty() || block.ends_with("\r\n")) << "every line ends in CR LF";
    for (size_t at = 0; at < block.size();) {
        size_t end = block.find("\r\n", at);
        book.lines.push_back(block.substr(at, end - at));
        at = end + 2;
    }
    return book;
}

class BookWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string pattern = TemporaryDirectory() + PathSeparator() + "quire-writer-XXXXXX";
        ASSERT_TRUE(MakeUniqueDirectory(pattern, &dir_.text));
        program_ = dir_ / "reader";
        test::WriteFileBytes(program_, test::PatternBytes(kProgramSize, 1));
    }
    void TearDown() override { fs::remove_all(fs::path(dir_)); }

    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(dir_))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr size_t kProgramSize = 1234;
    TestPath dir_;
    TestPath program_;
};

// One chapter, a 700-byte text and a 2000-byte bitmap picture, nothing else: the layout of
// the worked example, 23 lines with every offset counted from the program's end E.
TEST_F(BookWriterTest, LaysOutOneChapterWithTextAndPictureAsWritten) {
    std::string text = test::PatternBytes(700, 2);
    std::string picture = test::PatternBytes(2000, 3);
    test::WriteFileBytes(dir_ / "KEEPER.BMP", picture);

    BookSource source;
    source.title = "The Lighthouse";
    source.subtitle = "A story";
    source.windowColour = "blue";
    source.textColour = "white";
    source.allowCopy = source.allowPrint = source.showInstruction = true;
    BookChapterSource chapter;
    chapter.title = "The Keeper";
    chapter.sourcePath = "TEXT\\KEEPER.TXT";
    chapter.text.bytes = text;
    chapter.picture.name = "KEEPER.BMP";
    chapter.picture.filePath = dir_ / "KEEPER.BMP";
    source.chapters.push_back(chapter);

    ASSERT_TRUE(WriteBook(program_, source, dir_ / "book").ok());
    WrittenBook book = Parse(dir_ / "book");

    const int64_t e = kProgramSize;
    auto n = [](int64_t v) { return std::to_string(v); };
    // clang-format off
    std::vector<std::string> expected = {
        "The Lighthouse", "A story", "blue", "white",
        "[none]", n(e), n(e),
        "[none]", n(e), n(e),
        "1", "1", "1",
        "The Keeper", "TEXT\\KEEPER.TXT",
        n(e), n(e + 700),
        "KEEPER.BMP", n(e + 700), n(e + 2700),
        "[none]", n(e + 2700), n(e + 2700),
    };
    // clang-format on
    EXPECT_EQ(book.lines, expected);
    EXPECT_EQ(book.contentsStart, e + 2700);
    size_t blockLength = 0;
    for (const std::string& line : expected) blockLength += line.size() + 2;
    EXPECT_EQ(book.bytes.size(), e + 2700 + blockLength + 8);
    EXPECT_EQ(book.bytes.substr(0, e), test::ReadFileBytes(program_));
    EXPECT_EQ(book.bytes.substr(e, 700), text);
    EXPECT_EQ(book.bytes.substr(e + 700, 2000), picture);
}

// Absent items take the empty range where the next item starts, wherever they stand.
TEST_F(BookWriterTest, PlacesAbsentItemsAtTheNextItemsOffset) {
    BookSource source;
    source.title = "T";
    source.windowColour = "navy";
    source.textColour = "yellow";
    source.music.name = "THEME.MID";
    source.music.bytes = "MThd....";
    source.allowPrint = true;
    BookChapterSource first;
    first.title = "One";
    first.sourcePath = "one.txt";
    first.text.bytes = "abc\r\n";
    first.sound.name = "C:\\SOUNDS\\BELL.WAV";
    first.sound.bytes = "RIFF0123";
    BookChapterSource second;
    second.title = "Two (empty)";
    second.sourcePath = "two.txt";
    source.chapters = {first, second};

    ASSERT_TRUE(WriteBook(program_, source, dir_ / "book").ok());
    WrittenBook book = Parse(dir_ / "book");
    const int64_t e = kProgramSize;
    auto n = [](int64_t v) { return std::to_string(v); };
    // clang-format off
    std::vector<std::string> expected = {
        "T", "", "navy", "yellow",
        "[none]", n(e), n(e),
        "THEME.MID", n(e), n(e + 8),
        "0", "1", "0",
        "One", "one.txt", n(e + 8), n(e + 13),
        "[none]", n(e + 13), n(e + 13),
        "C:\\SOUNDS\\BELL.WAV", n(e + 13), n(e + 21),
        "Two (empty)", "two.txt", n(e + 21), n(e + 21),
        "[none]", n(e + 21), n(e + 21),
        "[none]", n(e + 21), n(e + 21),
    };
    // clang-format on
    EXPECT_EQ(book.lines, expected);
    EXPECT_EQ(book.contentsStart, e + 21);
    EXPECT_EQ(book.bytes.substr(e, 21), "MThd....abc\r\nRIFF0123");
}

TEST_F(BookWriterTest, WritesOnlyTheHeaderForABookWithoutChaptersOrProgram) {
    BookSource source;
    source.title = "Empty";
    ASSERT_TRUE(WriteBook("", source, dir_ / "book").ok());
    WrittenBook book = Parse(dir_ / "book");
    EXPECT_EQ(book.contentsStart, 0);
    std::vector<std::string> expected = {"Empty",  "",  "",  "",  "[none]", "0", "0",
                                         "[none]", "0", "0", "0", "0",      "0"};
    EXPECT_EQ(book.lines, expected);
}

// Items larger than the copy buffer, taken from part of a file, arrive whole and in place,
// and the book keeps the run bit.
TEST_F(BookWriterTest, StreamsLargeItemsAndSlicesOfFiles) {
    std::string big = test::PatternBytes(300 * 1024 + 17, 4);
    test::WriteFileBytes(dir_ / "big.wav", big);
    BookSource source;
    source.background.name = "COVER.BMP";
    source.background.filePath = dir_ / "big.wav";
    source.background.fileOffset = 1000;
    source.background.fileLength = 200 * 1024;
    BookChapterSource chapter;
    chapter.text.filePath = dir_ / "big.wav";  // to the file's end
    chapter.text.fileOffset = 5;
    source.chapters.push_back(chapter);

    ASSERT_TRUE(WriteBook(program_, source, dir_ / "book").ok());
    WrittenBook book = Parse(dir_ / "book");
    const int64_t e = kProgramSize;
    EXPECT_EQ(book.lines[5], std::to_string(e));
    EXPECT_EQ(book.lines[6], std::to_string(e + 200 * 1024));
    EXPECT_EQ(book.bytes.substr(e, 200 * 1024), big.substr(1000, 200 * 1024));
    EXPECT_EQ(book.bytes.substr(e + 200 * 1024, big.size() - 5), big.substr(5));
    EXPECT_EQ(book.contentsStart, e + 200 * 1024 + int64_t(big.size()) - 5);

#ifndef _WIN32  // Windows runs a file by its name, not a mode
    struct stat info {};
    ASSERT_EQ(::stat(std::string(dir_ / "book").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
#endif
}

// A contents block many times the writer's buffer (it waits in an unnamed file until the
// items are written) arrives whole, in order, behind the items; nothing else is left beside
// the book.
TEST_F(BookWriterTest, AContentsBlockLargerThanTheBufferArrivesWhole) {
    BookSource source;
    source.title = "Many";
    constexpr int kChapters = 20000;  // about 600 KiB of contents
    for (int i = 1; i <= kChapters; ++i) {
        BookChapterSource chapter;
        chapter.title = "Chapter " + std::to_string(i);
        chapter.text.bytes = std::string(size_t(i % 3), 'x');
        source.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(program_, source, dir_ / "book").ok());
    WrittenBook book = Parse(dir_ / "book");
    ASSERT_EQ(book.lines.size(), size_t(13 + 10 * kChapters));
    EXPECT_GT(book.bytes.size() - size_t(book.contentsStart), size_t{512} * 1024);
    const int64_t e = kProgramSize;
    // Texts of 1, 2, 0, 1, 2, 0, ... bytes back to back: the last chapter's ends where the
    // contents start.
    EXPECT_EQ(book.lines[13 + 10 * (kChapters - 1)], "Chapter 20000");
    EXPECT_EQ(book.lines[13 + 10 * (kChapters - 1) + 3], std::to_string(book.contentsStart));
    EXPECT_EQ(book.contentsStart, e + (kChapters / 3) * 3 + 1 + 2);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"book", "reader"}));
}

// Every refusal leaves the old file (if any) untouched and no temporary file behind.
TEST_F(BookWriterTest, RefusesBadInputWithoutTouchingTheOutput) {
    test::WriteFileBytes(dir_ / "small.bmp", "BM12");
    struct Case {
        const char* what;
        void (*damage)(BookSource&, const TestPath& dir);
        const char* messagePart;
    };
    const Case cases[] = {
        {"CR in the title", [](BookSource& b, const TestPath&) { b.title = "a\rb"; }, "CR"},
        {"Ctrl-Z in a chapter's picture name",
         [](BookSource& b, const TestPath&) { b.chapters[0].picture.name = "A\x1A.BMP"; },
         "Ctrl-Z"},
        {"missing item file",
         [](BookSource& b, const TestPath& dir) {
             b.music.name = "X.MID";
             b.music.filePath = dir / "missing.mid";
         },
         "missing.mid"},
        {"offset past the file's end",
         [](BookSource& b, const TestPath& dir) {
             b.background.name = "S.BMP";
             b.background.filePath = dir / "small.bmp";
             b.background.fileOffset = 5;
         },
         "outside"},
        {"length past the file's end",
         [](BookSource& b, const TestPath& dir) {
             b.background.name = "S.BMP";
             b.background.filePath = dir / "small.bmp";
             b.background.fileLength = 5;
         },
         "past the end"},
        {"missing chapter text file",
         [](BookSource& b, const TestPath& dir) { b.chapters[0].text.filePath = dir / "no.txt"; },
         "chapter 1 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFileBytes(dir_ / "book", "old book");
        BookSource source;
        source.chapters.resize(1);
        c.damage(source, dir_);
        Status status = WriteBook(program_, source, dir_ / "book");
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.message().find(c.messagePart), std::string::npos) << status.message();
        EXPECT_EQ(test::ReadFileBytes(dir_ / "book"), "old book");
        EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"book", "reader", "small.bmp"}));
    }
}

// Offsets are 32-bit signed: a book that would pass 2^31-1 bytes is refused before anything is
// written. The item is a sparse file, so the test needs no real disk space.
TEST_F(BookWriterTest, RefusesABookLargerThanItsOffsetsCanAddress) {
    TestPath huge = dir_ / "huge.wav";
    test::WriteFileBytes(huge, "");
    fs::resize_file(fs::path(huge), uint64_t(kMaxBookSize) - kProgramSize - 10);
    BookSource source;
    BookChapterSource chapter;
    chapter.sound.name = "HUGE.WAV";
    chapter.sound.filePath = huge;
    source.chapters.push_back(chapter);

    Status status = WriteBook(program_, source, dir_ / "book");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("2147483647"), std::string::npos) << status.message();
    EXPECT_FALSE(fs::exists(fs::path(dir_ / "book")));
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"huge.wav", "reader"}));

    chapter.sound.fileLength = 1000;  // the same file, a slice that fits
    source.chapters[0] = chapter;
    EXPECT_TRUE(WriteBook(program_, source, dir_ / "book").ok());
}

}  // namespace
}  // namespace quire
