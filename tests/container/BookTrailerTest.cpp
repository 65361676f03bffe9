/*
 * Checks LocateContents, which finds a book's contents block from the 8-byte trailer at the end of
 * the file: a 4-byte little-endian length L followed by four magic bytes, giving end = file size -
 * 8 and start = end - L. Locate opens a file as an UntypedFile and folds the Result into a Located
 * pair, and LocateBytes first writes the given bytes to a temporary file. The cases cover books
 * from WriteBook, trailers built with BookBytes, damaged trailers that must fail with kCorrupt and
 * a telling message, every truncation of a real book, a sparse file of 2^31 bytes and a path that
 * cannot be opened.
 */
#include "container/BookTrailer.h"

#include <gtest/gtest.h>

#include <string>

#include "BookFileSupport.h"
#include "container/BookWriter.h"
#include "runtime/UntypedFile.h"

namespace quire {
namespace {

using test::BookBytes;
using test::TempDir;
using test::WriteFileBytes;

// On success where holds the location and why keeps its default, which the first test expects to
// be ok; on failure only why is set.
struct Located {
    std::optional<ContentsLocation> where;
    Status why;
};

// Assign names the file and Reset opens it; the open is not checked here, so a file that fails to
// open still reaches LocateContents, as in the last test.
Located Locate(const std::string& path) {
    FileContext context;
    UntypedFile book(context);
    book.Assign(path);
    book.Reset();
    Result<ContentsLocation> found = LocateContents(book);
    Located result;
    if (found.ok()) {
        result.where = found.value();
    } else {
        result.why = found.status();
    }
    return result;
}

Located LocateBytes(const std::string& bytes) {
    TempDir dir;
    WriteFileBytes(dir.File("book"), bytes);
    return Locate(dir.File("book"));
}

// A real book as the writer makes it, behind a small program.
std::string WrittenBook() {
    // Writes a 1000-byte program, then WriteBook puts a book titled T with one chapter of a
    // 21-byte text behind it.
    TempDir dir;
    WriteFileBytes(dir.File("program"), test::PatternBytes(1000, 3));
    BookSource source;
    source.title = "T";
    BookChapterSource chapter;
    chapter.title = "C";
    chapter.text.bytes = "text of the chapter\r\n";
    source.chapters.push_back(chapter);
    EXPECT_TRUE(WriteBook(dir.File("program"), source, dir.File("book")).ok());
    return test::ReadFileBytes(dir.File("book"));
}

TEST(BookTrailer, LocatesTheContentsOfAWrittenBook) {
    const std::string book = WrittenBook();
    Located got = LocateBytes(book);
    ASSERT_TRUE(got.where) << got.why.message();
    EXPECT_TRUE(got.why.ok());
    EXPECT_EQ(got.where->end, int64_t(book.size()) - 8);
    // The contents block starts with the title line and ends with its last CR LF.
    EXPECT_EQ(book.substr(size_t(got.where->start), 3), "T\r\n");
    EXPECT_EQ(book.substr(size_t(got.where->end) - 2, 2), "\r\n");
}

// The last case sets L to 258, whose low byte 0x02 comes first; reading the bytes the other way
// would give 513 and a different start.
TEST(BookTrailer, LengthIsLittleEndianAndMayCoverTheWholeFront) {
    struct Case {
        std::string bytes;
        int64_t start, end;
    } cases[] = {
        {BookBytes("", ""), 0, 0},         // only a trailer: L = 0
        {BookBytes("program", ""), 7, 7},  // L = 0 behind a program
        {BookBytes("", "abc"), 0, 3},      // L = file size - 8
        {BookBytes(std::string(300, 'p'), std::string(258, 'c')), 300, 558},  // L = 0x0102
    };
    for (const Case& c : cases) {
        Located got = LocateBytes(c.bytes);
        ASSERT_TRUE(got.where) << got.why.message();
        EXPECT_EQ(got.where->start, c.start);
        EXPECT_EQ(got.where->end, c.end);
    }
}

TEST(BookTrailer, DamageIsRefusedWithItsOwnMessage) {
    // Seven program bytes and three contents bytes, then L at offsets 10 to 13 and the magic at 14
    // to 17, which is where the cases below overwrite.
    const std::string good = BookBytes("program", "abc");  // 18 bytes
    auto replaced = [&](size_t at, const std::string& with) {
        std::string bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* message;  // a part of the message
    } cases[] = {
        {"empty file", "", "shorter than the 8-byte"},
        {"seven bytes", std::string("\0\0\0jjjj", 7), "shorter than the 8-byte"},
        {"magic in capitals", replaced(14, "JJJJ"), "does not end in the book magic"},
        {"one capital", replaced(17, "J"), "does not end in the book magic"},
        {"first magic byte", replaced(14, "k"), "does not end in the book magic"},
        {"no trailer at all", "just some program bytes", "does not end in the book magic"},
        {"L negative", replaced(10, "\xFF\xFF\xFF\xFF"), "negative"},
        {"L minimum", replaced(10, std::string("\0\0\0\x80", 4)), "negative"},
        {"L one too large", replaced(10, std::string("\x0B\0\0\0", 4)), "larger than the 10"},
        {"L huge", replaced(10, std::string("\0\0\0\x7F", 4)), "larger than the 10"},
    };
    // Every damage must be refused with kCorrupt and no location; 0x0B in the L case is 11, one
    // more than the 10 bytes in front of the trailer.
    for (const auto& c : cases) {
        Located got = LocateBytes(c.bytes);
        EXPECT_FALSE(got.where) << c.what;
        EXPECT_EQ(got.why.code(), Status::kCorrupt) << c.what;
        EXPECT_NE(got.why.message().find(c.message), std::string::npos)
            << c.what << ": " << got.why.message();
    }
}

// A written book cut at every length: never a crash, and any location found lies inside the
// cut file. Cut by 1 to 8 bytes the trailer is damaged and the file refused.
TEST(BookTrailer, TruncationAtEveryLength) {
    const std::string book = WrittenBook();
    TempDir dir;
    for (size_t length = 0; length < book.size(); ++length) {
        WriteFileBytes(dir.File("cut"), std::string_view(book).substr(0, length));
        Located got = Locate(dir.File("cut"));
        if (book.size() - length <= 8) {
            EXPECT_FALSE(got.where) << "cut to " << length;
        }
        // Longer cuts may or may not be refused; when one is accepted, its block must start at or
        // after 0, not after its end, and end exactly 8 bytes before the cut.
        if (got.where) {
            EXPECT_LE(0, got.where->start);
            EXPECT_LE(got.where->start, got.where->end);
            EXPECT_EQ(got.where->end, int64_t(length) - 8);
        }
    }
}

TEST(BookTrailer, FileLongerThan32BitOffsetsIsRefused) {
    TempDir dir;
    const std::string path = dir.File("huge");
    const NativeFile file = OpenNativeFile(path, FileAccess::kCreate);
    ASSERT_NE(file, kNoFile);
    const int64_t size = int64_t(1) << 31;  // one byte more than any offset can name
    const std::string trailer = test::Trailer(16);
    size_t put = 0;
    // The trailer is written at 2^31 - 8, so the file reaches exactly 2^31 bytes without writing
    // the bytes before it.
    ASSERT_TRUE(WriteNativeFileAt(file, trailer.data(), trailer.size(), size - 8, &put));
    ASSERT_EQ(put, trailer.size());
    CloseNativeFile(file);  // sparse: costs no disk
    Located got = Locate(path);
    EXPECT_FALSE(got.where);
    EXPECT_NE(got.why.message().find("32-bit"), std::string::npos) << got.why.message();
}

// A path that cannot be opened is reported with kCorrupt, the same code as a damaged trailer.
TEST(BookTrailer, BookFileNotOpen) {
    FileContext context;
    UntypedFile book(context);
    book.Assign("/nonexistent/book");
    book.Reset();
    const Result<ContentsLocation> found = LocateContents(book);
    EXPECT_FALSE(found.ok());
    EXPECT_EQ(found.status().code(), Status::kCorrupt);
}

}  // namespace
}  // namespace quire
