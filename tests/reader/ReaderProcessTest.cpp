// The built reader run as a book, as a person starts it: what a signal, a kill or a file put in
// the book's place does to its start-up and what it leaves in TMPDIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ReaderTestSupport.h"
#include "container/BookWriter.h"

namespace quire {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One run of a book program with a private TMPDIR and no XDG_RUNTIME_DIR, offscreen.
class BookProcess {
public:
    BookProcess(const std::string& program, const std::string& tmpdir,
                const char* argument = nullptr)
        : tmpdir_(tmpdir) {
        // The channel closes when exec succeeds (close-on-exec): from then on the program runs
        // as the book, whatever happens to its path.
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("CUPS_SERVER", "/nonexistent/quire-cups.sock", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            // SIGQUIT ends with a core dump, which a test has no use for.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(channel[1]);
        char byte;
        while (::read(channel[0], &byte, 1) > 0) {
        }
        ::close(channel[0]);
    }
    ~BookProcess() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The work directory holding the contents work file, once start-up has extracted it;
    // directories in others are passed over.
    std::string WaitForContentsWorkFile(const std::vector<std::string>& others = {},
                                        std::chrono::milliseconds limit = 20s) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& entry : fs::directory_iterator(tmpdir_)) {
                if (std::find(others.begin(), others.end(), entry.path().string()) != others.end())
                    continue;
                if (fs::exists(entry.path() / "book.$$$")) return entry.path().string();
            }
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    void Signal(int number) const { ::kill(pid_, number); }

    // The wait status, or -1 when the program did not end in time (it is killed then).
    int WaitForEnd(std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    std::string tmpdir_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

class ReaderProcess : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::string(QUIRE_BIN_DIR) + "/quire-reader";
        if (!fs::exists(program_)) GTEST_SKIP() << "no built reader at " << program_;
        root_ = harnessDir_.dir();
        tmpdir_ = root_ + "/tmp";
        fs::create_directory(tmpdir_);
    }

    std::string MakeBook(const BookSource& book, const std::string& name = "book") {
        const std::string path = root_ + "/" + name;
        const Status status = WriteBook(program_, book, path);
        EXPECT_TRUE(status.ok()) << status.message();
        return path;
    }

    // A book whose background the picture loader refuses: the error box comes up during
    // start-up, with the contents work file already extracted.
    static BookSource BookWithStartupBox() {
        BookSource book = ThreeChapterBook();
        book.background = Item("cover.bmp", "BM not a bitmap at all");
        return book;
    }

    ReaderHarness harnessDir_;  // only for its private folder
    std::string program_;
    std::string root_;
    std::string tmpdir_;
};

TEST_F(ReaderProcess, ShutdownSignalDuringTheStartupBoxEndsCleanly) {
    const std::string book = MakeBook(BookWithStartupBox());
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(number);
        BookProcess reader(book, tmpdir_);
        ASSERT_FALSE(reader.WaitForContentsWorkFile().empty());
        std::this_thread::sleep_for(300ms);  // the box is up and waiting for an answer
        reader.Signal(number);
        const int status = reader.WaitForEnd();
        ASSERT_NE(status, -1) << "the reader did not end while its box was up";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
        EXPECT_EQ(Entries(tmpdir_), std::vector<std::string>{});
    }
}

TEST_F(ReaderProcess, ShutdownSignalWhileTheContentsAreReadLeavesNothing) {
    // Enough chapters that reading the list takes a while after the contents are extracted.
    BookSource source;
    source.title = "Long list";
    for (int i = 0; i < 60000; ++i)
        source.chapters.push_back(TextChapter("Chapter " + std::to_string(i), "text"));
    const std::string book = MakeBook(source);
    for (const auto delay : {0ms, 5ms, 50ms}) {
        BookProcess reader(book, tmpdir_);
        ASSERT_FALSE(reader.WaitForContentsWorkFile().empty());
        std::this_thread::sleep_for(delay);
        reader.Signal(SIGTERM);
        const int status = reader.WaitForEnd();
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(Entries(tmpdir_), std::vector<std::string>{}) << delay.count() << " ms";
    }
}

TEST_F(ReaderProcess, ShutdownSignalAtAnyMomentOfStartupLeavesNothing) {
    const std::string book = MakeBook(ThreeChapterBook());
    for (const auto delay : {0ms, 10ms, 40ms, 120ms, 400ms}) {
        BookProcess reader(book, tmpdir_);
        std::this_thread::sleep_for(delay);
        reader.Signal(SIGTERM);
        const int status = reader.WaitForEnd();
        ASSERT_NE(status, -1) << delay.count() << " ms";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(Entries(tmpdir_), std::vector<std::string>{}) << delay.count() << " ms";
    }
}

TEST_F(ReaderProcess, ALaterReaderRemovesTheWorkOfAKilledOneAndNothingElse) {
    const std::string book = MakeBook(ThreeChapterBook());
    std::string killedWork;
    {
        BookProcess killed(book, tmpdir_);
        killedWork = killed.WaitForContentsWorkFile();
        ASSERT_FALSE(killedWork.empty());
        killed.Signal(SIGKILL);
        ASSERT_NE(killed.WaitForEnd(), -1);
    }
    ASSERT_TRUE(fs::exists(killedWork + "/book.$$$"));
    // Another program's directory of the same pattern.
    const std::string foreign = tmpdir_ + "/quire-Other1";
    fs::create_directory(foreign);

    BookProcess running(book, tmpdir_);
    const std::string runningWork = running.WaitForContentsWorkFile({killedWork});
    ASSERT_FALSE(runningWork.empty());
    EXPECT_FALSE(fs::exists(killedWork));
    EXPECT_TRUE(fs::exists(foreign));
    // A reader started while another runs leaves the running one's work alone.
    BookProcess later(book, tmpdir_);
    EXPECT_FALSE(later.WaitForContentsWorkFile({runningWork}).empty());
    EXPECT_TRUE(fs::exists(runningWork + "/book.$$$"));
    for (BookProcess* reader : {&running, &later}) {
        reader->Signal(SIGTERM);
        EXPECT_NE(reader->WaitForEnd(), -1);
    }
    EXPECT_EQ(Entries(tmpdir_), std::vector<std::string>{"quire-Other1"});
}

TEST_F(ReaderProcess, AMadeBookReadsItselfWhateverItsArguments) {
    const std::string book = MakeBook(ThreeChapterBook());
    for (const char* argument : {"anything", "--help", ""}) {
        BookProcess reader(book, tmpdir_, argument);
        EXPECT_FALSE(reader.WaitForContentsWorkFile().empty()) << argument;
        reader.Signal(SIGTERM);
        EXPECT_NE(reader.WaitForEnd(), -1);
    }
}

TEST_F(ReaderProcess, ABookSwappedForAFifoAfterTheStartStillOpens) {
    const std::string book = MakeBook(ThreeChapterBook());
    const std::string moved = root_ + "/moved";
    BookProcess reader(book, tmpdir_);
    // The program runs; its path now names a FIFO nobody writes to.
    ASSERT_EQ(::rename(book.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkfifo(book.c_str(), 0700), 0);
    EXPECT_FALSE(reader.WaitForContentsWorkFile().empty()) << "start-up did not read the book";
    reader.Signal(SIGTERM);
    EXPECT_NE(reader.WaitForEnd(), -1) << "start-up hung";
    EXPECT_EQ(Entries(tmpdir_), std::vector<std::string>{});
}

}  // namespace
}  // namespace quire
