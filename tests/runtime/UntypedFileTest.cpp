/*
 * Tests UntypedFile, which reads and writes raw bytes through a FileContext it shares with other
 * files and records each failure there as a pending code instead of throwing. Assign names the
 * path, Reset opens an existing file that can then only be read, and Rewrite creates or truncates
 * one for writing. BlockRead, BlockWrite, Seek, Position and Size then work on the open handle.
 * The tests fetch the code with TakePending after each step, so every check sees only what that
 * step left. A code already pending does not stop these operations.
 */
#include "runtime/UntypedFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>

#include "runtime/FileContext.h"
#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(UntypedFile, RewriteCreatesPrivateFileAndTruncates) {
    TempDir dir;
    const std::string path = dir.File("work");
    WriteFileBytes(path, "old contents that must go");
    // The file is removed so that Rewrite below has to create it, which is the case whose
    // permission bits are checked.
    RemoveFile(path);

    FileContext context;
    UntypedFile file(context);
    file.Assign(path);
    file.Rewrite();
    ASSERT_TRUE(file.IsOpen());
    // BlockWrite returns the number of bytes written, and the position moves on by that count.
    EXPECT_EQ(file.BlockWrite("abc", 3), 3u);
    EXPECT_EQ(file.Position(), 3);
    file.Close();
    // TakePending also clears the code, so the later checks start again from kIoOk.
    EXPECT_EQ(context.TakePending(), kIoOk);
#ifndef _WIN32  // Windows: private by the folder's access list, which the file inherits
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner's read and write bits may be set: 0600 gives group and others no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    EXPECT_EQ(ReadFileBytes(path), "abc");

    // An existing file is truncated.
    file.Rewrite();
    file.BlockWrite("z", 1);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "z");
    EXPECT_EQ(context.TakePending(), kIoOk);
}

TEST(UntypedFile, ReadSeekAndSize) {
    TempDir dir;
    WriteFileBytes(dir.File("b"), "0123456789");
    FileContext context;
    UntypedFile file(context);
    file.Assign(dir.File("b"));
    file.Reset();
    EXPECT_EQ(file.Size(), 10);
    // The buffer is larger than what is left, so 16 bytes asked from position 6 of a 10-byte file
    // give 4.
    char buffer[16] = {};
    file.Seek(6);
    EXPECT_EQ(file.BlockRead(buffer, 16), 4u);  // short at the end: not an error
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Position(), 10);
    EXPECT_EQ(file.BlockRead(buffer, 4), 0u);
    file.Seek(20);  // past the end is a position like any other; reads give nothing
    EXPECT_EQ(file.BlockRead(buffer, 4), 0u);
    EXPECT_EQ(context.TakePending(), kIoOk);

    // A negative position is refused with kIoDiskRead, and the position stays where the last Seek
    // put it.
    file.Seek(-1);
    EXPECT_EQ(context.TakePending(), kIoDiskRead);
    EXPECT_EQ(file.Position(), 20);  // unchanged

    // The book file is only read: writing to a read-only open fails.
    EXPECT_EQ(file.BlockWrite("x", 1), 0u);
    EXPECT_EQ(context.TakePending(), kIoDiskWrite);
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "0123456789");
}

TEST(UntypedFile, FailuresAreRecordedNotThrown) {
    TempDir dir;
    FileContext context;
    UntypedFile file(context);
    char buffer[4];
    // One UntypedFile runs every case in turn, so each failed open must leave it not open for the
    // not-open cases that follow.
    const struct {
        const char* what;
        void (*operation)(UntypedFile&, const TempDir&);
        int code;
    } cases[] = {
        {"open a missing file",
         [](UntypedFile& f, const TempDir& d) { f.Assign(d.File("none")), f.Reset(); },
         kIoFileNotFound},
        {"open a directory",
         [](UntypedFile& f, const TempDir& d) { f.Assign(d.path()), f.Reset(); }, kIoAccessDenied},
        {"create in a missing directory",
         [](UntypedFile& f, const TempDir& d) { f.Assign(d.File("no/such")), f.Rewrite(); },
         kIoPathNotFound},
        {"create over a directory",
         [](UntypedFile& f, const TempDir& d) { f.Assign(d.path()), f.Rewrite(); },
         kIoAccessDenied},
        {"close when not open", [](UntypedFile& f, const TempDir&) { f.Close(); }, kIoFileNotOpen},
        {"seek when not open", [](UntypedFile& f, const TempDir&) { f.Seek(0); }, kIoFileNotOpen},
        {"size when not open", [](UntypedFile& f, const TempDir&) { f.Size(); }, kIoFileNotOpen},
        {"write when not open", [](UntypedFile& f, const TempDir&) { f.BlockWrite("x", 1); },
         kIoFileNotOpen},
    };
    // Fetching the code after each case means the next case starts with nothing pending.
    for (const auto& c : cases) {
        c.operation(file, dir);
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_EQ(context.TakePending(), c.code) << c.what;
    }
    EXPECT_EQ(file.BlockRead(buffer, 4), 0u);
    EXPECT_EQ(context.TakePending(), kIoFileNotOpen);

    // EraseFile reports through the context it is given, just as the file methods do.
    EraseFile(context, dir.File("none"));
    EXPECT_EQ(context.TakePending(), kIoFileNotFound);
}

TEST(UntypedFile, OperationsGoAheadWhileAnErrorIsPending) {
    TempDir dir;
    WriteFileBytes(dir.File("b"), "abcd");
    FileContext context;
    // The code is pending before any operation runs, and none of the successful steps below may
    // replace or clear it.
    context.Record(kIoInvalidNumber);
    UntypedFile file(context);
    file.Assign(dir.File("b"));
    file.Reset();
    file.Seek(1);
    char buffer[2];
    EXPECT_EQ(file.BlockRead(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    file.Close();
    EraseFile(context, dir.File("b"));
    EXPECT_FALSE(FileExists(dir.File("b")));
    EXPECT_EQ(context.TakePending(), kIoInvalidNumber);  // none of them failed or cleared it
}

TEST(UntypedFile, MoveHandsOverTheOpenFile) {
    TempDir dir;
    WriteFileBytes(dir.File("b"), "xy");
    FileContext context;
    UntypedFile first(context);
    first.Assign(dir.File("b"));
    first.Reset();
    first.Seek(1);
    // The move hands over the open handle together with its position of 1 and leaves the source
    // not open.
    UntypedFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(second.Position(), 1);
    char c = 0;
    EXPECT_EQ(second.BlockRead(&c, 1), 1u);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(context.TakePending(), kIoOk);
}

}  // namespace
}  // namespace quire
