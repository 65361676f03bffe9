#include "container/WorkDirectory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

using test::FileExists;
using test::TempDir;
using test::WriteFileBytes;

// Points TMPDIR at a directory of the test for the lifetime of the object.
class TmpdirOverride {
public:
    explicit TmpdirOverride(const std::string& dir) {
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr) saved_ = old, hadOld_ = true;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpdirOverride() {
        if (hadOld_) {
            ::setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::string saved_;
    bool hadOld_ = false;
};

TEST(WorkDirectory, IsPrivateAndUnderTmpdir) {
    TempDir base;
    TmpdirOverride tmpdir(base.path());
    WorkDirectory first;
    WorkDirectory second;
    ASSERT_TRUE(first.status().ok()) << first.status().message();
    EXPECT_EQ(first.path().rfind(base.path() + "/quire-", 0), 0u) << first.path();
    EXPECT_NE(first.path(), second.path());  // two readers never share work files
    struct stat info {};
    ASSERT_EQ(::stat(first.path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(WorkDirectory, FallsBackToTmpWhenTmpdirIsUnusable) {
    TmpdirOverride tmpdir("/nonexistent/quire-tmpdir");
    WorkDirectory work;
    ASSERT_TRUE(work.status().ok()) << work.status().message();
    EXPECT_EQ(work.path().rfind("/tmp/quire-", 0), 0u) << work.path();
}

TEST(WorkDirectory, WorkFilePathKeepsOnlyASafeFinalComponent) {
    WorkDirectory work;
    ASSERT_TRUE(work.status().ok());
    const std::string long300(300, 'n');
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"book.$$$", "book.$$$"},
        {"chapter.bmp", "chapter.bmp"},
        {"C:\\SOUNDS\\BELL.WAV", "BELL.WAV"},
        {"D:bell.wav", "bell.wav"},
        {"SOUNDS\\", "_"},
        {"../../etc/passwd", "passwd"},
        {"a/b\\c:d/e.wav", "e.wav"},
        {"..", "_"},
        {".", "_"},
        {"C:\\..", "_"},
        {"x/..", "_"},
        {"", "_"},
        {"...", "..."},
        {std::string("nul\0byte", 8), "nul_byte"},
        {long300, std::string(255, 'n')},
        {"C:\\" + long300 + ".WAV", std::string(255, 'n')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(work.WorkFilePath(c.name), work.path() + "/" + c.file) << c.name;
    }
}

TEST(WorkDirectory, RemoveTakesEveryFileWhateverItsName) {
    TempDir base;
    TmpdirOverride tmpdir(base.path());
    WorkDirectory work;
    const std::string dir = work.path();
    // More names than one directory read returns, with names no reader would choose.
    for (int i = 0; i < 300; ++i) {
        WriteFileBytes(dir + "/" + std::string(60, 'f') + std::to_string(i), "x");
    }
    WriteFileBytes(work.WorkFilePath("chapter.$$$"), "x");
    WriteFileBytes(dir + "/.hidden", "x");
    ASSERT_EQ(::mkdir((dir + "/emptydir").c_str(), 0700), 0);
    work.Remove();
    EXPECT_FALSE(FileExists(dir));
    work.Remove();  // again: nothing left, nothing happens
    EXPECT_FALSE(FileExists(dir));
}

TEST(WorkDirectory, DestructorRemovesTheDirectory) {
    std::string dir;
    {
        WorkDirectory work;
        dir = work.path();
        WriteFileBytes(work.WorkFilePath("book.$$$"), "contents");
    }
    EXPECT_FALSE(FileExists(dir));
}

const WorkDirectory* gSignalled = nullptr;

TEST(WorkDirectory, RemoveFromSignalHandlerRunsInsideAHandler) {
    WorkDirectory work;
    const std::string dir = work.path();
    WriteFileBytes(work.WorkFilePath("chapter.WAV"), "x");
    WriteFileBytes(work.WorkFilePath("anything else"), "x");
    gSignalled = &work;
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = [](int) { gSignalled->RemoveFromSignalHandler(); };
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    ::raise(SIGUSR1);
    ::sigaction(SIGUSR1, &previous, nullptr);
    gSignalled = nullptr;
    EXPECT_FALSE(FileExists(dir));
}

}  // namespace
}  // namespace quire
