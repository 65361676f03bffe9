/*
 * Tests ExtractRange, which copies the bytes from start to end of an open book into a work file.
 * The fixture writes a 30000-byte book and opens it through an UntypedFile bound to a FileContext,
 * which holds I/O errors until TakePending fetches them. The tests check the copied bytes and
 * clamping at the book's end. They also check that a pending error leaves no work file, that a
 * write error stays pending, and where the book's position ends up.
 */
#include "container/RangeExtraction.h"

#include <gtest/gtest.h>

#include <string>

#include "BookFileSupport.h"
#include "runtime/UntypedFile.h"

namespace quire {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr size_t kBookSize = 30000;

class RangeExtractionTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(dir_.File("book"), bookBytes_);
        book_.Assign(dir_.File("book"));
        book_.Reset();
        // Opening must leave no pending error, or every later TakePending check would see it.
        ASSERT_EQ(context_.TakePending(), kIoOk);
    }

    TempDir dir_;
    const std::string bookBytes_ = test::PatternBytes(kBookSize, 5);
    // context_ must be declared before book_: members are built in declaration order, and book_ is
    // given context_.
    FileContext context_;
    UntypedFile book_{context_};
};

TEST_F(RangeExtractionTest, CopiesExactlyTheRange) {
    const struct {
        const char* what;
        int32_t start, end;
        size_t copiedFrom, copiedLength;
    } cases[] = {
        {"empty range", 100, 100, 0, 0},
        {"one byte", 0, 1, 0, 1},
        {"one full block", 10, 10 + 8192, 10, 8192},
        {"a block and one byte", 3, 3 + 8193, 3, 8193},
        {"20000 bytes: 8192 + 8192 + 3616", 5000, 25000, 5000, 20000},
        {"exactly two blocks", 1, 1 + 16384, 1, 16384},
        {"the whole file", 0, int32_t(kBookSize), 0, kBookSize},
        {"up to the last byte", int32_t(kBookSize) - 3, int32_t(kBookSize), kBookSize - 3, 3},
        // Past the end of the book: copied up to its end and no further.
        {"past the end", 29000, 40000, 29000, 1000},
        {"far past the end", 100, 2147483647, 100, kBookSize - 100},
        {"starting past the end", 35000, 36000, 0, 0},
        {"end before start", 200, 100, 0, 0},
        {"end far before start", 20000, -5, 0, 0},
    };
    // One path serves every case, so each extraction must replace what the previous one wrote; an
    // empty range still creates an empty file.
    const std::string path = dir_.File("chapter.$$$");
    for (const auto& c : cases) {
        ExtractRange(book_, c.start, c.end, path);
        ASSERT_TRUE(FileExists(path)) << c.what;
        EXPECT_EQ(ReadFileBytes(path), bookBytes_.substr(c.copiedFrom, c.copiedLength)) << c.what;
        // Clamped and empty ranges are not errors.
        EXPECT_EQ(context_.TakePending(), kIoOk) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(dir_.File("book")), bookBytes_);  // the book is only read
}

TEST_F(RangeExtractionTest, ExtractingTheSameNameAgainOverwrites) {
    const std::string path = dir_.File("chapter.BMP");
    ExtractRange(book_, 0, 20000, path);
    ExtractRange(book_, 50, 60, path);
    EXPECT_EQ(ReadFileBytes(path), bookBytes_.substr(50, 10));
}

// Whatever the reason the fetch finds an error, nothing is copied and no work file is left,
// not even one of that name from before.
TEST_F(RangeExtractionTest, PendingErrorCopiesNothingAndLeavesNoFile) {
    const std::string path = dir_.File("chapter.bmp");
    const struct {
        const char* what;
        int32_t start;
        std::string target;
        int pendingBefore;
    } cases[] = {
        {"error left by an earlier read", 0, path, kIoInvalidNumber},
        {"positioning fails", -1, path, kIoOk},
        {"creation fails", 0, dir_.File("no/such/dir/chapter.bmp"), kIoOk},
    };
    for (const auto& c : cases) {
        WriteFileBytes(path, "an older work file");
        // Only the first case records an error beforehand; the other two record kIoOk and fail
        // inside the extraction, at a start of -1 or on a missing directory.
        context_.Record(c.pendingBefore);
        ExtractRange(book_, c.start, 100, c.target);
        EXPECT_FALSE(FileExists(c.target)) << c.what;
        EXPECT_EQ(context_.TakePending(), kIoOk) << c.what << ": the extraction fetched it";
        // The missing-directory case writes elsewhere, so only the cases aimed at path check that
        // the older file there was removed.
        if (c.target == path) {
            EXPECT_FALSE(FileExists(path)) << c.what;
        }
    }
}

TEST_F(RangeExtractionTest, WriteErrorDuringTheCopyStaysPending) {
    // A device that is always full: every write fails.
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ExtractRange(book_, 0, 20000, "/dev/full");
    // The write failure is left pending for the caller rather than fetched by the extraction.
    EXPECT_EQ(context_.TakePending(), kIoDiskWrite);
}

TEST_F(RangeExtractionTest, BookPositionIsLeftBehindTheCopiedBytes) {
    ExtractRange(book_, 100, 9000, dir_.File("x"));
    // Reading bytes 100 to 9000 leaves the book positioned at 9000, the end of the range.
    EXPECT_EQ(book_.Position(), 9000);
}

}  // namespace
}  // namespace quire
