// Output that goes nowhere is a failure: the real quire with its standard output or error on
// /dev/full (every write fails with ENOSPC) must not end with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

class QuireLostOutputTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        ASSERT_TRUE(WriteBook(reader_.string(), SampleBook(), Path("book").string()).ok());
        WriteFile(Path("one.txt"), "Hello\n");
        std::string manifest = "title = \"" + std::string(300, 'T') +
                               "\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
        for (int i = 0; i < 400; ++i)
            manifest += "[[chapter]]\ntitle = \"C\"\ntext = \"one.txt\"\n";
        WriteFile(Path("long.toml"), manifest);
    }

    // quire with args, its standard output and error sent where redirections (for the shell)
    // say.
    ToolRun QuireRedirected(const std::vector<std::string>& args,
                            const std::string& redirections) const {
        std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" " + redirections,
                                              std::string(QUIRE_BIN_DIR) + "/quire"};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return Run("/bin/sh", shellArgs);
    }
};

TEST_F(QuireLostOutputTest, StandardOutputThatCannotBeWrittenFailsTheCommand) {
    ASSERT_EQ(Quire({"make", "long.toml", "-o", "long", "--reader", "reader"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"list", "book"}, "quire list: cannot write to standard output: No space left on device"},
        {{"list", "book", "--json"}, "quire list: cannot write to standard output"},
        // Far more than one buffer: the write that fails comes in the middle of the run.
        {{"list", "long"}, "quire list: cannot write to standard output"},
        {{"find", "book", "e"}, "quire find: cannot write to standard output"},
        {{"check", "book"}, "quire check: cannot write to standard output"},
        {{"--help"}, "quire: cannot write to standard output"},
        {{"make", "--help"}, "quire make: cannot write to standard output"},
        {{"--version"}, "quire: cannot write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ToolRun full = QuireRedirected(c.args, ">/dev/full");
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.err.find(c.message), std::string::npos) << full.err;
        // The same command with somewhere to write succeeds, and says nothing of writing.
        ToolRun written = QuireRedirected(c.args, ">/dev/null");
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(written.err.find("cannot write"), std::string::npos) << written.err;
    }
}

TEST_F(QuireLostOutputTest, StandardErrorThatCannotBeWrittenFailsTheCommand) {
    // make warns on standard error that the reader keeps only 255 characters of the title.
    ToolRun warned =
        QuireRedirected({"make", "long.toml", "-o", "long", "--reader", "reader"}, "2>/dev/full");
    EXPECT_EQ(warned.exitCode, 1);
    ToolRun heard =
        QuireRedirected({"make", "long.toml", "-o", "long", "--reader", "reader"}, "2>/dev/null");
    EXPECT_EQ(heard.exitCode, 0);
    // Nothing to say on standard error: nothing lost.
    EXPECT_EQ(QuireRedirected({"list", "book"}, "2>/dev/full").exitCode, 0);
    // A failure stays the failure it was, whether or not its message could be written.
    EXPECT_EQ(QuireRedirected({"list", "no-such-book"}, "2>/dev/full").exitCode, 1);
    EXPECT_EQ(QuireRedirected({"list"}, "2>/dev/full").exitCode, 2);
}

// Output files: a write past the file size limit fails (EFBIG, with the signal it would
// raise ignored), as on a full disk. Each command fails with the reason and leaves nothing.
TEST_F(QuireLostOutputTest, OutputFilesThatCannotBeWrittenFailTheCommand) {
    const std::string limited = "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\"";
    struct Case {
        std::vector<std::string> args;
        const char* output;
        const char* reason;
    };
    // Larger than the limit (16 blocks of 512 bytes) in every file each command writes, and
    // in the EPUB too: text that does not compress.
    std::string text;
    uint32_t seed = 1;
    for (int i = 0; i < 40000; ++i) {
        seed = seed * 1103515245 + 12345;
        text += char('a' + (seed >> 16) % 26);
    }
    WriteFile(Path("big.txt"), text + "\n");
    WriteFile(Path("big.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"C\"\ntext = \"big.txt\"\n");
    ASSERT_EQ(Quire({"make", "big.toml", "-o", "big", "--reader", "reader"}).exitCode, 0);
    const std::vector<Case> cases = {
        {{"make", "big.toml", "-o", "made", "--reader", "reader"}, "made", "File too large"},
        {{"rehost", "big", "-o", "moved", "--reader", "reader"}, "moved", "File too large"},
        {{"unpack", "big", "unpacked"}, "unpacked/book.toml", "File too large"},
        {{"export", "big", "-o", "big.epub", "--ignore-permissions"},
         "big.epub",
         "could not be written whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"-c", limited, std::string(QUIRE_BIN_DIR) + "/quire"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = Run("/bin/sh", args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path(c.output)));
    }
}

}  // namespace
}  // namespace quire::test
