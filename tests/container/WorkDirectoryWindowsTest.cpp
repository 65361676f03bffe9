// The Windows form of the work directory, under Wine or on Windows: a private folder under
// %TEMP%, device names never used as work-file names, files deleted once another program lets
// go of them, and the removal of folders that ended runs left.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "container/RangeExtraction.h"
#include "container/WorkDirectory.h"
#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/TempFilesSupport.h"
#include "runtime/UntypedFile.h"

namespace quire {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Points %TMP% (what GetTempPathW reads first) at dir while it lives.
class TempOverride {
public:
    explicit TempOverride(const std::string& dir) {
        const char* old = std::getenv("TMP");
        had_ = old != nullptr;
        if (had_) saved_ = old;
        ::SetEnvironmentVariableA("TMP", dir.c_str());
    }
    ~TempOverride() { ::SetEnvironmentVariableA("TMP", had_ ? saved_.c_str() : nullptr); }
    TempOverride(const TempOverride&) = delete;
    TempOverride& operator=(const TempOverride&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

HANDLE HoldWithoutDeleteSharing(const std::string& path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WorkDirectoryWindows, AFolderOfItsOwnUnderTemp) {
    TempDir base;
    const TempOverride temp(base.path());
    std::string kept;
    {
        WorkDirectory first;
        WorkDirectory second;
        ASSERT_TRUE(first.status().ok()) << first.status().message();
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().rfind(base.path() + "\\quire-", 0), 0u) << first.path();
        EXPECT_EQ(first.path().size(), base.path().size() + 13);
        EXPECT_TRUE(FileExists(first.path() + "\\" + WorkDirectory::kOwnerMarkName));
        EXPECT_EQ(first.WorkFilePath("C:\\BOOK\\SOUND\\RAIN.WAV"), first.path() + "\\RAIN.WAV");
        WriteFileBytes(first.WorkFilePath("chapter.$$$"), "x");
        kept = first.path();
    }
    EXPECT_FALSE(FileExists(kept));
    EXPECT_TRUE(DirectoryNames(base.path()).empty());
}

// An item named for a device would read or write the device (NUL swallows, CON prints); its
// work file gets a name of its own, and the bytes land in the folder.
TEST(WorkDirectoryWindows, DeviceNamesBecomeFilesInTheFolder) {
    TempDir dir;
    WriteFileBytes(dir.File("book"), "0123456789abcdef");
    FileContext context;
    UntypedFile book(context);
    book.Assign(dir.File("book"));
    book.Reset();
    WorkDirectory work;
    const struct {
        const char* item;
        const char* file;
    } cases[] = {{"NUL.WAV", "_NUL.WAV"},
                 {"C:\\MUSIC\\aux.mid", "_aux.mid"},
                 {"con", "_con"},
                 {"COM3.BMP", "_COM3.BMP"},
                 {"What?.txt", "What_.txt"}};
    int32_t start = 0;
    for (const auto& c : cases) {
        const std::string path = work.WorkFilePath(c.item);
        EXPECT_EQ(path, work.path() + "\\" + c.file) << c.item;
        ExtractRange(book, start, start + 4, path);
        EXPECT_EQ(context.TakePending(), kIoOk) << c.item;
        EXPECT_EQ(ReadFileBytes(path), std::string("0123456789abcdef").substr(size_t(start), 4))
            << c.item;
        start += 2;
    }
}

// A sound device keeps its file open without letting it go: the reader deletes it after the
// sound starts, and the file goes when the device closes; the folder goes at the end all the
// same, by a later run where the device outlived this one.
TEST(WorkDirectoryWindows, AFileStillOpenElsewhereGoesOnceClosed) {
    TempDir base;
    const TempOverride temp(base.path());
    std::string kept;
    HANDLE held = INVALID_HANDLE_VALUE;
    {
        WorkDirectory work;
        const std::string sound = work.WorkFilePath("SONG.MID");
        WriteFileBytes(sound, "MThd");
        held = HoldWithoutDeleteSharing(sound);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        FileContext context;
        EraseFile(context, sound);
        EXPECT_EQ(context.TakePending(), kIoOk);
        // A later work file of another name is made and deleted as usual meanwhile.
        WriteFileBytes(work.WorkFilePath("chapter.$$$"), "x");
        EraseFile(context, work.WorkFilePath("chapter.$$$"));
        EXPECT_FALSE(FileExists(work.WorkFilePath("chapter.$$$")));
        kept = work.path();
    }
    // The folder stays, marked, while the file is held; once it is free a later run sweeps it.
    ASSERT_TRUE(FileExists(kept + "\\SONG.MID"));
    EXPECT_TRUE(FileExists(kept + "\\" + WorkDirectory::kOwnerMarkName));
    ::CloseHandle(held);
    EXPECT_EQ(WorkDirectory::RemoveAbandoned(base.path()), 1);
    EXPECT_FALSE(FileExists(kept));
}

TEST(WorkDirectoryWindows, RemoveAbandonedTakesOnlyMarkedFoldersNoRunHolds) {
    TempDir base;
    const TempOverride temp(base.path());
    const std::string abandoned = base.File("quire-Ab12Cd");
    ASSERT_TRUE(MakePrivateDirectory(abandoned));
    WriteFileBytes(abandoned + "\\" + WorkDirectory::kOwnerMarkName, "");
    WriteFileBytes(abandoned + "\\book.$$$", "x");
    ASSERT_TRUE(MakePrivateDirectory(abandoned + "\\empty"));
    const std::string unmarked = base.File("quire-zzzzzz");  // another program's, or older
    ASSERT_TRUE(MakePrivateDirectory(unmarked));
    WriteFileBytes(unmarked + "\\keep", "x");
    const std::string otherName = base.File("quirk-Ab12Cd");
    ASSERT_TRUE(MakePrivateDirectory(otherName));
    WriteFileBytes(otherName + "\\" + WorkDirectory::kOwnerMarkName, "");

    WorkDirectory live;  // this run's: its mark is held
    WriteFileBytes(live.WorkFilePath("book.$$$"), "x");

    EXPECT_EQ(WorkDirectory::RemoveAbandoned(), 1);
    EXPECT_FALSE(FileExists(abandoned));
    EXPECT_TRUE(FileExists(unmarked + "\\keep"));
    EXPECT_TRUE(FileExists(otherName));
    EXPECT_TRUE(FileExists(live.WorkFilePath("book.$$$")));
    EXPECT_TRUE(FileExists(live.path() + "\\" + WorkDirectory::kOwnerMarkName));
}

TEST(WorkDirectoryWindows, NoFolderMeansNoPath) {
    const TempOverride temp("Z:\\nonexistent\\quire-temp");
    WorkDirectory work;
    EXPECT_FALSE(work.status().ok());
    EXPECT_TRUE(work.path().empty());
    EXPECT_EQ(work.WorkFilePath("book.$$$"), "");
}

}  // namespace
}  // namespace quire
