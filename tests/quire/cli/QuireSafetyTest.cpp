// What a careless command must not do: destroy its own inputs, read without bound or block on
// something that is not a file, or leave work files behind when a signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>

#include "QuireTestSupport.h"
#include "quire/manifest/Manifest.h"

namespace quire::test {
namespace {

const std::string kSource = QUIRE_SOURCE_DIR;

class QuireSafetyTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        WriteFile(Path("text/one.txt"), "Hello\n");
        WriteFile(Path("pics/a.bmp"), BitmapFile(2, 2));
        WriteFile(Path("book.toml"),
                  "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
                  "[[chapter]]\ntitle = \"One\"\ntext = \"text/one.txt\"\n"
                  "picture = \"pics/a.bmp\"\n");
    }

    // Every file under the test directory with its size and a hash of its bytes: small to
    // compare and to print, whatever the files hold (a copy of quire is among them).
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            if (!entry.is_regular_file()) continue;
            std::string bytes = ReadFile(entry.path());
            files[entry.path().lexically_relative(dir_).string()] =
                std::to_string(bytes.size()) + " bytes, hash " +
                std::to_string(std::hash<std::string>()(bytes));
        }
        return files;
    }
};

// The output is refused (exit 1, a message naming the input) when it is the same file as the
// manifest, a chapter text, a picture, the reader or quire itself, by any path; every input
// stays byte for byte as it was.
TEST_F(QuireSafetyTest, MakeRefusesToWriteOverItsInputs) {
    fs::create_directories(Path("x"));
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire", Path("quire"));
    fs::permissions(Path("quire"), fs::perms::owner_all);
    fs::create_symlink("book.toml", Path("link.toml"));
    struct Case {
        const char* output;
        const char* names;
    };
    const Case cases[] = {
        {"book.toml", "names the manifest"},           {"./x/../book.toml", "names the manifest"},
        {"link.toml", "names the manifest"},           {"text/one.txt", "names chapter 1 text"},
        {"x/../text/one.txt", "names chapter 1 text"}, {"pics/a.bmp", "names chapter 1 picture"},
        {"reader", "names the reader program"},        {"quire", "names the quire program itself"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ToolRun run = Run(Path("quire").string(),
                          {"make", "book.toml", "-o", c.output, "--reader", "reader"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(), before) << "an input changed, or something was left";
    }
    ToolRun rehost = Quire({"rehost", "reader", "-o", "reader", "--reader", "reader"});
    EXPECT_EQ(rehost.exitCode, 1);
    EXPECT_EQ(Snapshot(), before);
    // A new output is still written.
    EXPECT_EQ(Quire({"make", "book.toml", "-o", "x/book", "--reader", "reader"}).exitCode, 0);
}

// The programs that come with quire are guarded as quire itself is: no -o of make, export or
// import writes over them, nor over a picture tool or sound font given to the command.
TEST_F(QuireSafetyTest, NoCommandWritesOverTheProgramsQuireRuns) {
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    fs::copy_file(kSource + "/tests/data/epub/harbour.epub", Path("h.epub"));
    fs::create_directories(Path("tools"));
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire", Path("tools/quire"));
    fs::permissions(Path("tools/quire"), fs::perms::owner_all);
    // export and import are done by quire-epub beside quire, with quire's guard.
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire-epub", Path("tools/quire-epub"));
    fs::permissions(Path("tools/quire-epub"), fs::perms::owner_all);
    // A judge that finds everything fine, and a reader standing in for the real ones.
    WriteFile(Path("tools/quire-picture"),
              "#!/bin/sh\nwhile read sequence rest; do echo \"$sequence ok\"; done\n");
    fs::permissions(Path("tools/quire-picture"), fs::perms::owner_all);
    WriteFile(Path("tools/quire-reader"), "our reader");
    WriteFile(Path("pt"), "#!/bin/sh\nexit 1\n");
    fs::permissions(Path("pt"), fs::perms::owner_all);
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    const std::string picture = "names the program quire-picture that comes with quire";
    const std::string reader = "names the program quire-reader that comes with quire";
    const Case cases[] = {
        {{"make", "book.toml", "-o", "tools/quire-picture", "--reader", "reader"}, picture.c_str()},
        {{"make", "book.toml", "-o", "tools/quire-reader", "--reader", "reader"}, reader.c_str()},
        {{"export", "book", "-o", "tools/quire-picture"}, picture.c_str()},
        {{"import", "h.epub", "-o", "tools/quire-picture"}, picture.c_str()},
        {{"export", "book", "-o", "pt", "--picture-tool", "pt"}, "names the picture tool"},
        {{"import", "h.epub", "-o", "pt", "--picture-tool", "pt"}, "names the picture tool"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " -o " + c.args[3]);
        ToolRun run = Run(Path("tools/quire").string(), c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(), before) << "a program changed, or something was left";
    }
}

// export and import are handed over to quire-epub beside quire: without it they fail, naming
// where it was looked for, and write nothing; every other command goes on without it.
TEST_F(QuireSafetyTest, EpubCommandsWithoutTheirProgramSaySoAndOthersWork) {
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    fs::copy_file(kSource + "/tests/data/epub/harbour.epub", Path("h.epub"));
    fs::create_directories(Path("alone"));
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire", Path("alone/quire"));
    fs::permissions(Path("alone/quire"), fs::perms::owner_all);
    const std::string missing = "no program " + Path("alone/quire-epub").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "book", "-o", "out.epub", "--ignore-permissions"},
          std::vector<std::string>{"import", "h.epub", "-o", "out.toml"}}) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = Run(Path("alone/quire").string(), args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("quire " + args[0] + ": " + missing), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path(args[3])));
    }
    const ToolRun found = Run(Path("alone/quire").string(), {"find", "book", "hello"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find("Hello"), std::string::npos);
}

// A manifest over the bound and anything that is not a regular file are refused before
// they are read; nothing blocks and nothing is read without end.
TEST_F(QuireSafetyTest, MakeRefusesManifestsAndInputsThatAreNoFiles) {
    {
        int fd = ::open(Path("big.toml").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::ftruncate(fd, kManifestMaxBytes + 1), 0);  // sparse: costs no disk
        ::close(fd);
    }
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    WriteFile(Path("fifo-text.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"One\"\ntext = \"fifo\"\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"make", "big.toml", "-o", "out"}, "big.toml: the manifest is 67108865 bytes, more than"},
        {{"make", "/dev/zero", "-o", "out"}, "/dev/zero: the manifest is not a regular file"},
        {{"make", "fifo", "-o", "out"}, "fifo: the manifest is not a regular file"},
        {{"make", "pics", "-o", "out"}, "pics: the manifest is not a regular file"},
        {{"make", "fifo-text.toml", "-o", "out", "--reader", "reader"},
         "chapter 1 text \"fifo\" is not a regular file"},
        {{"make", "book.toml", "-o", "out", "--reader", "fifo"}, "fifo: no reader program there"},
        {{"make", "book.toml", "-o", "out", "--reader", "/dev/zero"},
         "/dev/zero: no reader program there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ToolRun run = Run(std::string(QUIRE_BIN_DIR) + "/quire", c.args, 20);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("out")));
    }
}

// find, stopped by each signal while its output blocks on a full pipe (so it is mid-search,
// with the book open), leaves nothing in TMPDIR and ends by that signal.
TEST_F(QuireSafetyTest, FindEndedBySignalLeavesNoWorkFiles) {
    BookSource source;
    BookChapterSource chapter;
    chapter.title = "Many";
    for (int i = 0; i < 20000; ++i) chapter.text.bytes += "a needle on its own line\r\n";
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("book")).ok());
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        fs::create_directories(Path("tmp"));
        QuireChild child = StartQuire(dir_, {"find", "book", "needle"}, RLIM_INFINITY);
        // Wait until the pipe is full: quire is blocked in a write, mid-search.
        int queued = 0;
        for (int waited = 0; waited < 2000 && queued < 65536; ++waited) {
            ::usleep(5000);
            ::ioctl(child.output, FIONREAD, &queued);
        }
        EXPECT_EQ(queued, 65536);
        if (signal == SIGPIPE) {
            ::close(child.output);  // the next write raises it
            child.output = -1;
        } else {
            ::kill(child.pid, signal);
        }
        EXPECT_EQ(EndingSignal(child.pid), signal);
        if (child.output >= 0) ::close(child.output);
        EXPECT_EQ(Left(Path("tmp")), std::vector<std::string>{});
        fs::remove_all(Path("tmp"));
    }
}

// A work folder whose run was killed outright (marked as quire's own, its lock free) is swept
// by the next run of quire, as by the reader's; one a live run holds stays.
TEST_F(QuireSafetyTest, QuireSweepsAbandonedWorkFolders) {
    fs::create_directories(Path("tmp"));
    for (const char* name : {"quire-Abando", "quire-InUse1"}) {
        ASSERT_EQ(::mkdir(Path(std::string("tmp/") + name).c_str(), 0700), 0);
        WriteFile(Path(std::string("tmp/") + name + "/.quire-owner"), "");
        WriteFile(Path(std::string("tmp/") + name + "/picture.bmp"), BitmapFile(2, 2));
    }
    const int held = ::open(Path("tmp/quire-InUse1").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QuireChild quire = StartQuire(dir_, {"--version"});
    char buffer[4096];
    while (::read(quire.output, buffer, sizeof buffer) > 0) {
    }
    ::close(quire.output);
    EXPECT_EQ(EndingSignal(quire.pid), 0);
    ::close(held);
    EXPECT_FALSE(fs::exists(Path("tmp/quire-Abando")));
    EXPECT_TRUE(fs::exists(Path("tmp/quire-InUse1/picture.bmp")));
}

// make stopped mid-copy by the file-size limit (SIGXFSZ) leaves no temporary book.
TEST_F(QuireSafetyTest, MakeEndedBySignalLeavesNoTemporaryBook) {
    WriteFile(Path("text/big.txt"), std::string(1 << 20, 'x'));
    WriteFile(Path("big.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "text-encoding = \"raw\"\n[[chapter]]\ntitle = \"One\"\ntext = \"text/big.txt\"\n");
    fs::create_directories(Path("out"));
    QuireChild child =
        StartQuire(dir_, {"make", "big.toml", "-o", "out/book", "--reader", "reader"}, 256 << 10);
    EXPECT_EQ(EndingSignal(child.pid), SIGXFSZ);
    ::close(child.output);
    EXPECT_EQ(Left(Path("out")), std::vector<std::string>{});
}

}  // namespace
}  // namespace quire::test
