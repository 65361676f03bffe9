// Manifests written by unpack and import are ones `quire make` reads: whatever the input file
// is called, and however large the book.
#include "QuireTestSupport.h"
#include "quire/manifest/Manifest.h"

namespace quire::test {
namespace {

// Names with a Latin-1 byte (not UTF-8), a CR, a line feed and an escape: the manifest's
// comment names the input file, and must stay a comment TOML allows.
const std::string kAwkwardNames[] = {"caf\xE9.book", "two\rlines", "new\nline", "esc\x1B[0m"};

TEST_F(QuireTest, UnpackedManifestsOfAwkwardlyNamedBooksAreReadByMake) {
    for (const std::string& name : kAwkwardNames) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path(name)).ok());
        fs::remove_all(Path("out"));
        ToolRun unpacked = Quire({"unpack", Path(name).string(), Path("out").string()});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
        ToolRun made = Quire({"make", Path("out/manifest.toml").string(), "-o",
                              Path("rebuilt").string(), "--reader", reader_.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(ReadFile(Path("out/manifest.toml")).substr(0, 2), "# ");
    }
}

// Titles and source lines of 255 characters that each take three bytes in UTF-8: some 40,000
// chapters make a manifest past the size make reads. Unpack says so instead of writing it.
TEST_F(QuireTest, UnpackRefusesAManifestMakeCouldNotRead) {
    BookSource book;
    book.title = "Large";
    BookChapterSource chapter;
    chapter.title = std::string(255, '\x80');  // the euro sign
    chapter.sourcePath = std::string(255, '\x80');
    const size_t perChapter = 255 * 3 * 2 + 60;
    book.chapters.assign(size_t(kManifestMaxBytes) / perChapter + 1000, chapter);
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    const ToolRun unpacked = Quire({"unpack", Path("book").string(), Path("out").string()});
    EXPECT_EQ(unpacked.exitCode, 1) << unpacked.err;
    EXPECT_NE(unpacked.err.find("the manifest would be larger than the 64 MiB `quire make` reads"),
              std::string::npos)
        << unpacked.err;
    EXPECT_FALSE(fs::exists(Path("out/manifest.toml")));
}

}  // namespace
}  // namespace quire::test
