// Book details (authors, language, publisher, date, identifier, description, licence): from the
// manifest into the book by make, shown by list, written back by unpack, carried by rehost and
// export, read back by import; damaged ones ignored with a message, the book still opening.
#include <optional>

#include "QuireTestSupport.h"
#include "container/BookDetails.h"
#include "container/BookSession.h"

namespace quire::test {
namespace {

// Letters Windows-1252 cannot hold, a tab and line feeds in the long ones, TOML's and JSON's
// quoting characters: all of it must come back as written.
constexpr char kDetailsToml[] = R"(
[details]
authors = ["Ada Lovelace", "Jón Þórsson", "Łukasz \"Łuk\" Żółw"]
language = "en-GB"
publisher = "Harbour Press 日本"
date = "1843-09-01"
identifier = "urn:isbn:9780000000002"
description = "Notes on an engine.\nA second line, with a\ttab \\ and <markup> & more."
licence = "Creative Commons Attribution 4.0\nhttps://creativecommons.org/licenses/by/4.0/"
)";

BookDetails ExpectedDetails() {
    BookDetails d;
    d.authors = {"Ada Lovelace", "Jón Þórsson", "Łukasz \"Łuk\" Żółw"};
    d.language = "en-GB";
    d.publisher = "Harbour Press 日本";
    d.date = "1843-09-01";
    d.identifier = "urn:isbn:9780000000002";
    d.description = "Notes on an engine.\nA second line, with a\ttab \\ and <markup> & more.";
    d.licence = "Creative Commons Attribution 4.0\nhttps://creativecommons.org/licenses/by/4.0/";
    return d;
}

// What the book's own reading gives, and the block's bytes (empty when there is none).
DetailsReading ReadDetails(const fs::path& book) {
    BookSession session(book.string());
    EXPECT_TRUE(session.Open().ok());
    return session.ReadDetails();
}

std::string DetailsBlock(const fs::path& book) {
    BookSession session(book.string());
    EXPECT_TRUE(session.Open().ok());
    const DetailsReading reading = session.ReadDetails();
    const std::string bytes = ReadFile(book);
    const auto start = size_t(session.contents().start);
    return bytes.substr(start - size_t(reading.blockSize), size_t(reading.blockSize));
}

class QuireBookDetailsTest : public QuireTest {
protected:
    // A manifest of one chapter, with extra TOML behind its book-wide keys.
    void WriteManifest(const std::string& name, const std::string& extra) {
        WriteFile(Path("one.txt"), "Hello\n");
        WriteFile(Path(name), "title = \"Details\"\n" + extra + "\n[[chapter]]\ntitle = \"One\"\n" +
                                  "text = \"one.txt\"\n");
    }
};

// make stores them as written, list shows them in both forms, unpack writes them into the
// manifest, and make of that manifest gives the same book byte for byte; rehost keeps them.
TEST_F(QuireBookDetailsTest, MakeListUnpackAndRehostKeepThem) {
    WriteManifest("book.toml", kDetailsToml);
    ToolRun made = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const DetailsReading reading = ReadDetails(Path("book"));
    ASSERT_EQ(reading.state, DetailsReading::State::kRead) << reading.problem;
    EXPECT_EQ(reading.details, ExpectedDetails());

    ToolRun list = Quire({"list", "book"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("authors:       \"Ada Lovelace\", \"Jón Þórsson\", \"Łukasz "
                            "\\\"Łuk\\\" Żółw\"\nlanguage:      \"en-GB\"\npublisher:     "
                            "\"Harbour Press 日本\"\ndate:          \"1843-09-01\"\n"
                            "identifier:    \"urn:isbn:9780000000002\"\n"
                            "description:   \"Notes on an engine.\\nA second line, with a\\ttab "
                            "\\\\ and <markup> & more.\"\n"),
              std::string::npos)
        << list.out;
    ToolRun json = Quire({"list", "book", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(R"("details": {
    "authors": [
      "Ada Lovelace",
      "Jón Þórsson",
      "Łukasz \"Łuk\" Żółw"
    ],
    "language": "en-GB",
    "publisher": "Harbour Press 日本",
    "date": "1843-09-01",
    "identifier": "urn:isbn:9780000000002",
    "description": "Notes on an engine.\nA second line, with a\ttab \\ and <markup> & more.",
    "licence": "Creative Commons Attribution 4.0\nhttps://creativecommons.org/licenses/by/4.0/"
  },)"),
              std::string::npos)
        << json.out;

    ToolRun unpacked = Quire({"unpack", "book", "unpacked"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_EQ(unpacked.err.find("not the same bytes"), std::string::npos) << unpacked.err;
    EXPECT_NE(ReadFile(Path("unpacked/manifest.toml")).find("\n[details]\nauthors = ["),
              std::string::npos);
    ToolRun remade =
        Quire({"make", "unpacked/manifest.toml", "-o", "remade", "--reader", "reader"});
    ASSERT_EQ(remade.exitCode, 0) << remade.err;
    EXPECT_TRUE(ReadFile(Path("remade")) == ReadFile(Path("book")));

    ToolRun rehosted = Quire({"rehost", "book", "-o", "rehosted", "--reader", "reader"});
    ASSERT_EQ(rehosted.exitCode, 0) << rehosted.err;
    EXPECT_EQ(DetailsBlock(Path("rehosted")), DetailsBlock(Path("book")));
    EXPECT_EQ(Quire({"check", "book"}).exitCode, 0);
}

// A book without details has no block: the same bytes as before details existed, the contents
// right behind the last item, and list says nothing of details.
TEST_F(QuireBookDetailsTest, ABookWithoutDetailsIsLaidOutAsBefore) {
    WriteManifest("book.toml", "");
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    EXPECT_EQ(ReadDetails(Path("book")).state, DetailsReading::State::kAbsent);
    BookSession session(Path("book").string());
    ASSERT_TRUE(session.Open().ok());
    session.ReadBook();
    EXPECT_EQ(session.ReadRecord(0).text.end, session.contents().start);
    ToolRun list = Quire({"list", "book"});
    EXPECT_EQ(list.out.find("author"), std::string::npos) << list.out;
    EXPECT_NE(Quire({"list", "book", "--json"}).out.find("\"details\": null,"), std::string::npos);
}

// What the book cannot hold is refused with the place and the reason.
TEST_F(QuireBookDetailsTest, MakeRefusesDetailsTheBookCannotHold) {
    const struct {
        const char* toml;
        const char* message;
    } cases[] = {
        {"[details]\nauthors = \"One Writer\"\n",
         "book.toml:3:11: 'authors' in [details] must be a list of strings"},
        {"[details]\nauthors = [\"A\", 3]\n",
         "'authors' in [details] must be a list of strings only"},
        {"[details]\nauthors = [\"A\", \"\"]\n", "'authors' in [details]: an author is empty"},
        {"[details]\nlanguage = \"en\\nGB\"\n",
         "book.toml:3:12: 'language' in [details]: the language holds a control character "
         "(byte 10): only a description or a licence may span lines"},
        {"[details]\ndescription = \"a\\r\\nb\"\n",
         "'description' in [details]: the description holds a control character (byte 13)"},
        {"[details]\nauthor = [\"A\"]\n",
         "book.toml:3:1: unknown key 'author' in [details] (did you mean 'authors'?)"},
        {"details = \"x\"\n", "'details' must be a [details] table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toml);
        WriteManifest("book.toml", c.toml);
        ToolRun made = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        EXPECT_EQ(made.exitCode, 1);
        EXPECT_NE(made.err.find(c.message), std::string::npos) << made.err;
        EXPECT_FALSE(fs::exists(Path("book")));
    }
}

// The damage table's rows for details: whatever is wrong in the block, the reader reads the
// book as it would without it, check names the damage (and fails), list and unpack go on
// without the details, and export leaves them out with a message.
TEST_F(QuireBookDetailsTest, DamagedDetailsAreIgnoredAndNamed) {
    WriteManifest("book.toml", kDetailsToml);
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "good", "--reader", "reader"}).exitCode, 0);
    const std::string good = ReadFile(Path("good"));
    BookSession goodSession(Path("good").string());
    ASSERT_TRUE(goodSession.Open().ok());
    const auto start = size_t(goodSession.contents().start);
    const size_t footer = start - size_t(kDetailsFooterSize);
    const size_t bodySize = size_t(goodSession.ReadDetails().blockSize) - kDetailsFooterSize;
    const size_t body = footer - bodySize;
    auto withBytes = [&](size_t at, const std::string& bytes) {
        std::string damaged = good;
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    const struct {
        const char* what;
        std::string book;
        const char* problem;
    } cases[] = {
        {"a byte of the body changed", withBytes(body + 7, "#"),
         "the body's checksum does not match"},
        {"a later version", withBytes(footer + 8, std::string("\x02\x00\x00\x00", 4)),
         "version 2, which this program does not read"},
        {"a length past the file's start", withBytes(footer, std::string("\x00\x00\x01\x00", 4)),
         "reaches before the start of the file"},
        {"a length over the limit", withBytes(footer, std::string("\xFF\xFF\xFF\x7F", 4)),
         "is over the 1048576 a book may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("book"), c.book);
        BookSession session(Path("book").string());
        ASSERT_TRUE(session.Open().ok());
        session.ReadBook();
        EXPECT_EQ(session.chapterCount(), 1);
        const DetailsReading reading = session.ReadDetails();
        EXPECT_EQ(reading.state, DetailsReading::State::kIgnored);
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos) << reading.problem;

        ToolRun check = Quire({"check", "book"});
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_NE(check.out.find("the book details are damaged and are ignored: "),
                  std::string::npos)
            << check.out;
        ToolRun list = Quire({"list", "book"});
        EXPECT_EQ(list.exitCode, 0);
        EXPECT_NE(list.out.find("details:       damaged, ignored: "), std::string::npos);
        fs::remove_all(Path("unpacked"));
        ToolRun unpacked = Quire({"unpack", "book", "unpacked"});
        EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err;
        EXPECT_NE(unpacked.err.find("book details are damaged"), std::string::npos);
        EXPECT_EQ(ReadFile(Path("unpacked/manifest.toml")).find("[details]"), std::string::npos);
    }
}

}  // namespace
}  // namespace quire::test
