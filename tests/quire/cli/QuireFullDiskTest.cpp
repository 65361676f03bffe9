// A full TMPDIR is the machine's trouble, not the book's: every command that needs the reader's
// work files says the disk is full and which folder it is, and none calls the book damaged.
#include <sys/stat.h>

#include "QuireTestSupport.h"
#include "runtime/SmallDiskSupport.h"

namespace quire::test {
namespace {

// A book whose contents (3000 chapters) and items are well over the small disks here, and the
// empty folder a disk is mounted on.
class QuireFullDiskTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        BookSource book = SampleBook();
        while (book.chapters.size() < 3000)
            book.chapters.push_back(book.chapters[book.chapters.size() % 3]);
        ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
        full_ = Path("full").string();
        ASSERT_EQ(::mkdir(full_.c_str(), 0700), 0);
    }

    std::string full_;
};

TEST_F(QuireFullDiskTest, AFullTmpdirIsSaidAsAFullDiskNotAsADamagedBook) {
    SmallDisk disk(full_, 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const EnvironmentSetting tmpdir("TMPDIR", full_.c_str());
    const std::string bookPath = Path("book").string();
    const std::vector<std::vector<std::string>> commands = {
        {"check", bookPath},
        {"unpack", bookPath, Path("unpacked").string()},
        {"list", bookPath},
        {"find", bookPath, "keeper"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = Quire(args);
        const std::string said = run.out + run.err;
        EXPECT_NE(run.exitCode, 0) << said;
        EXPECT_NE(said.find("the disk holding " + full_ + " is full"), std::string::npos) << said;
        EXPECT_EQ(said.find("I/O error"), std::string::npos) << said;
        EXPECT_EQ(said.find("problems"), std::string::npos) << said;
    }
}

// Unpack onto a disk that fills up leaves nothing there: the disk is free again, and a second
// run is refused for the full disk, not for a folder the first one left.
TEST_F(QuireFullDiskTest, UnpackOntoAFullDiskLeavesNothing) {
    SmallDisk disk(full_, 256);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ToolRun unpack = Quire({"unpack", "book", full_ + "/unpacked"});
        EXPECT_EQ(unpack.exitCode, 1) << unpack.err;
        EXPECT_NE(unpack.err.find("No space left on device"), std::string::npos) << unpack.err;
        EXPECT_EQ(Left(full_), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace quire::test
