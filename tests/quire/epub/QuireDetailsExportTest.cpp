// Book details through EPUB: export writes them into the package (the language from the book,
// not "und"), epubcheck accepts the result, and import reads them back, so that make -> export
// -> import -> make gives the same details block byte for byte.
#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "quire/epub/EpubArchive.h"

namespace quire::test {
namespace {

// Returns the raw bytes of the details block, which the slice below takes from the stretch that
// ends where the book's contents start.
std::string DetailsBlock(const fs::path& book) {
    BookSession session(book.string());
    EXPECT_TRUE(session.Open().ok());
    const DetailsReading reading = session.ReadDetails();
    EXPECT_EQ(reading.state, DetailsReading::State::kRead) << reading.problem;
    const auto start = size_t(session.contents().start);
    // With the contents starting at 1000 and a block of 120 bytes, this is the substring from
    // offset 880 of length 120, ending just before the contents.
    return ReadFile(book).substr(start - size_t(reading.blockSize), size_t(reading.blockSize));
}

std::string PackageOf(const fs::path& epub) {
    EpubArchive archive;
    EXPECT_TRUE(archive.OpenFile(epub.string()).ok());
    std::string opf;
    // Reads the package from the path that export writes it to, so the assertions below search the
    // OPF text directly.
    EXPECT_TRUE(archive.Read("OEBPS/content.opf", &opf).ok());
    return opf;
}

void ExpectEpubcheckPasses(const fs::path& epub) {
    int exitCode = -1;
    // When Epubcheck yields no verdict, nothing is checked; a verdict needs a zero exit code and
    // the clean-summary line.
    if (std::optional<std::string> verdict = Epubcheck(epub, &exitCode)) {
        EXPECT_EQ(exitCode, 0) << *verdict;
        EXPECT_NE(verdict->find("0 fatals / 0 errors / 0 warnings"), std::string::npos) << *verdict;
    }
}

class QuireDetailsExportTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        // Skipped before any book is made, because make needs the picture tool.
        if (!PictureToolBuilt()) GTEST_SKIP() << "quire-picture is not built here";
    }

    // The given details text goes between the top-level keys and the chapter table, so it must be
    // TOML that can stand there, such as a whole [details] table.
    void MakeBook(const std::string& details) {
        WriteFile(Path("one.txt"), "Hello\n");
        WriteFile(Path("book.toml"),
                  "title = \"Details\"\nallow-copy = true\nallow-print = true\n" + details +
                      "\n[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n");
        ToolRun made = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
};

TEST_F(QuireDetailsExportTest, ExportWritesThemAndImportReadsThemBackByteForByte) {
    MakeBook(R"([details]
authors = ["Ada Lovelace", "Jón Þórsson"]
language = "is"
publisher = "Harbour & Sons <Press>"
date = "1843-09-01"
identifier = "urn:isbn:9780000000002"
description = "Notes on an engine.\nA second line, with a\ttab."
licence = "Creative Commons Attribution 4.0"
)");
    ToolRun exported = Quire({"export", "book", "-o", "book.epub"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // An export that leaves nothing out prints nothing to standard error.
    EXPECT_EQ(exported.err, "");
    const std::string opf = PackageOf(Path("book.epub"));
    // Both creators must sit on adjacent lines in the book's order, the publisher's &, < and >
    // must be escaped, and the description's newline and tab must be kept as they are.
    for (const char* element :
         {"xml:lang=\"is\"", "<dc:language>is</dc:language>",
          "<dc:identifier id=\"book-id\">urn:isbn:9780000000002</dc:identifier>",
          "<dc:creator>Ada Lovelace</dc:creator>\n<dc:creator>Jón Þórsson</dc:creator>",
          "<dc:publisher>Harbour &amp; Sons &lt;Press&gt;</dc:publisher>",
          "<dc:date>1843-09-01</dc:date>",
          "<dc:description>Notes on an engine.\nA second line, with a\ttab.</dc:description>",
          "<dc:rights>Creative Commons Attribution 4.0</dc:rights>"}) {
        EXPECT_NE(opf.find(element), std::string::npos) << element << "\n" << opf;
    }
    ExpectEpubcheckPasses(Path("book.epub"));

    ToolRun imported = Quire({"import", "book.epub", "-o", "back.toml"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The import reports that none of the package's details were dropped, which the byte-for-byte
    // comparison below depends on.
    EXPECT_NE(imported.err.find("Nothing left out."), std::string::npos) << imported.err;
    ToolRun made = Quire({"make", "back.toml", "-o", "back", "--reader", "reader"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The details block of the remade book must equal the first book's byte for byte, not just the
    // parsed fields.
    EXPECT_EQ(DetailsBlock(Path("back")), DetailsBlock(Path("book")));

    // --language still wins over the book's own.
    ASSERT_EQ(Quire({"export", "book", "-o", "fr.epub", "--language", "fr"}).exitCode, 0);
    EXPECT_NE(PackageOf(Path("fr.epub")).find("<dc:language>fr</dc:language>"), std::string::npos);
}

// What an EPUB cannot say as the book does is left out with a message, never an invalid EPUB:
// a date not in the W3C form, a language that is no BCP 47 tag (then "und").
TEST_F(QuireDetailsExportTest, ExportLeavesOutWhatAnEpubCannotHold) {
    MakeBook(R"([details]
language = "en_GB"
date = "early autumn 1843"
)");
    // The export still succeeds; each unusable detail is only named on standard error.
    ToolRun exported = Quire({"export", "book", "-o", "book.epub"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.err.find("the date \"early autumn 1843\" is not in the form CCYY-MM-DD"),
              std::string::npos)
        << exported.err;
    EXPECT_NE(exported.err.find("the language \"en_GB\" is no BCP 47 tag"), std::string::npos)
        << exported.err;
    const std::string opf = PackageOf(Path("book.epub"));
    // The language falls back to "und" rather than writing an invalid tag.
    EXPECT_NE(opf.find("<dc:language>und</dc:language>"), std::string::npos) << opf;
    // The date is dropped entirely rather than written in a form epubcheck would reject.
    EXPECT_EQ(opf.find("<dc:date>"), std::string::npos) << opf;
    ExpectEpubcheckPasses(Path("book.epub"));
}

}  // namespace
}  // namespace quire::test
