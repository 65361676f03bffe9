#include "container/WorkDirectory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "container/SignalCleanup.h"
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

// What a forked child wrote to the pipe, once its end closes; closes both ends.
std::string ReadFromChild(int channel[2]) {
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    ::close(channel[0]);
    return text;
}

// A shutdown signal that comes while a work directory is being made waits for the hold to end,
// and then finds the directory's clean-up in place: a child holds the signals, raises SIGTERM,
// makes a directory, says where, and lets the signal through.
TEST(WorkDirectory, ASignalWhileItIsMadeWaitsForItsCleanUp) {
    TempDir temp;
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        ::setenv("TMPDIR", temp.path().c_str(), 1);
        SignalCleanup::Install();
        {
            const SignalCleanup::Hold hold;
            ::raise(SIGTERM);
            auto* work = new WorkDirectory;  // the handler reaches it; the process ends there
            WriteFileBytes(work->WorkFilePath("book.$$$"), "contents");
            const std::string& path = work->path();
            (void)!::write(channel[1], path.data(), path.size());
        }
        ::_exit(0);
    }
    const std::string path = ReadFromChild(channel);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// A work directory whose process ended without removing it (SIGKILL, power loss): a child
// makes one, fills it and ends at once, as if killed. Returns its path.
std::string AbandonedWorkDirectory(const std::string& tmpdir) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        auto* work = new WorkDirectory;  // never destroyed: the child ends as if killed
        WriteFileBytes(work->WorkFilePath("book.$$$"), "contents");
        WriteFileBytes(work->WorkFilePath("chapter.$$$"), "text");
        const std::string& path = work->path();
        (void)!::write(channel[1], path.data(), path.size());
        ::_exit(0);
    }
    const std::string path = ReadFromChild(channel);
    int status = 0;
    ::waitpid(child, &status, 0);
    return path;
}

TEST(WorkDirectory, RemoveAbandonedTakesOnlyMarkedDirectoriesNoProcessHolds) {
    TempDir base;
    TmpdirOverride tmpdir(base.path());
    const std::string abandoned = AbandonedWorkDirectory(base.path());
    const std::string secondAbandoned = AbandonedWorkDirectory(base.path());
    ASSERT_TRUE(FileExists(abandoned + "/book.$$$"));
    WorkDirectory live;  // this process's own, in use
    WriteFileBytes(live.WorkFilePath("book.$$$"), "contents");
    // Look-alikes that are not this program's work directories of an ended run.
    const std::string unmarked = base.path() + "/quire-AbCd12";  // another program, older run
    ASSERT_EQ(::mkdir(unmarked.c_str(), 0700), 0);
    WriteFileBytes(unmarked + "/book.$$$", "x");
    const std::string target = base.path() + "/precious";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    WriteFileBytes(target + "/" + WorkDirectory::kOwnerMarkName, "");
    WriteFileBytes(target + "/keep", "x");
    const std::string link = base.path() + "/quire-Link99";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string shared = base.path() + "/quire-Open77";  // marked, but not private
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    WriteFileBytes(shared + "/" + WorkDirectory::kOwnerMarkName, "");

    EXPECT_EQ(WorkDirectory::RemoveAbandoned(), 2);
    EXPECT_FALSE(FileExists(abandoned));
    EXPECT_FALSE(FileExists(secondAbandoned));
    EXPECT_TRUE(FileExists(live.WorkFilePath("book.$$$")));
    EXPECT_TRUE(FileExists(unmarked + "/book.$$$"));
    EXPECT_TRUE(FileExists(target + "/keep"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(FileExists(shared));
    EXPECT_EQ(WorkDirectory::RemoveAbandoned(), 0);
}

TEST(WorkDirectory, AWorkFileNeverTakesTheOwnerMark) {
    TempDir base;
    TmpdirOverride tmpdir(base.path());
    WorkDirectory work;
    const std::string mark = work.path() + "/" + WorkDirectory::kOwnerMarkName;
    ASSERT_TRUE(FileExists(mark));
    for (const char* name : {".quire-owner", "C:\\SOUNDS\\.quire-owner", "x/.quire-owner"})
        EXPECT_NE(work.WorkFilePath(name), mark) << name;
}

// Another program given the directory as its runtime directory (a bus daemon makes
// dbus-1/services there) leaves folders in it: they go with it, at exit, on a signal and in a
// later run's sweep.
void MakeNestedFolders(const std::string& dir) {
    ASSERT_EQ(::mkdir((dir + "/dbus-1").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir + "/dbus-1/services").c_str(), 0700), 0);
    WriteFileBytes(dir + "/dbus-1/services/org.example.service", "x");
    ASSERT_EQ(::mkdir((dir + "/dbus-1/empty").c_str(), 0700), 0);
}

TEST(WorkDirectory, FoldersAnotherProgramMadeInsideGoWithIt) {
    TempDir base;
    TmpdirOverride tmpdir(base.path());
    {
        WorkDirectory work;
        MakeNestedFolders(work.path());
        work.Remove();
        EXPECT_FALSE(FileExists(work.path()));
    }
    {
        WorkDirectory work;
        MakeNestedFolders(work.path());
        work.RemoveFromSignalHandler();
        EXPECT_FALSE(FileExists(work.path()));
    }
    const std::string abandoned = AbandonedWorkDirectory(base.path());
    MakeNestedFolders(abandoned);
    EXPECT_EQ(WorkDirectory::RemoveAbandoned(), 1);
    EXPECT_FALSE(FileExists(abandoned));
}

}  // namespace
}  // namespace quire
