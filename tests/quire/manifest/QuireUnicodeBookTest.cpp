// Unicode books from the tool's side: when make chooses one, what the book holds, and that
// list, check, unpack and make again carry it unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "container/BookWriter.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubPackage.h"

namespace quire::test {
namespace {

class QuireUnicodeBookTest : public QuireTest {};

// Left to choose, make writes Windows-1252 while every character fits, and a Unicode book
// (saying so on one line) once one does not; the encoding key fixes the choice either way, and
// a stand-in for unencodable characters keeps the book Windows-1252 as before.
TEST_F(QuireUnicodeBookTest, MakeChoosesUnicodeOnlyWhenATextNeedsIt) {
    WriteFile(Path("latin.txt"), "Caf\xC3\xA9\n");
    WriteFile(Path("cyrillic.txt"), "\xD0\x96\xD0\xB8\xD0\xBB\xD0\xB8\n");  // Жили
    struct Case {
        const char* what;
        std::string settings;
        const char* text;
        const char* encoding;  // in list --json
        bool said;             // the one line that says a Unicode book was made
    };
    const Case cases[] = {
        {"every character fits", "", "latin.txt", "windows-1252", false},
        {"a character does not fit", "", "cyrillic.txt", "unicode", true},
        {"asked for Unicode", "encoding = \"unicode\"\n", "latin.txt", "unicode", false},
        {"a stand-in named", "replace-unencodable = \"?\"\n", "cyrillic.txt", "windows-1252",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("book.toml"), "title = \"T\"\n" + c.settings +
                                         "\n[[chapter]]\ntitle = \"C\"\n" + "text = \"" + c.text +
                                         "\"\n");
        ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(make.exitCode, 0) << make.err;
        EXPECT_EQ(make.err.find("a Unicode book (UTF-8): 4 characters have no Windows-1252 form, "
                                "the first at ") != std::string::npos,
                  c.said)
            << make.err;
        ToolRun list = Quire({"list", "book", "--json"});
        EXPECT_NE(list.out.find(std::string("\"encoding\": \"") + c.encoding + "\""),
                  std::string::npos)
            << list.out;
    }
}

// What the book holds: the mark, then UTF-8 titles and texts with CR LF line ends, read back by
// the session with the mark left out; list, check, unpack and make again give the same book.
TEST_F(QuireUnicodeBookTest, UnpackThenMakeGivesTheSameBook) {
    const std::string title = "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 \xE6\x9C\xAC";  // Книга 本
    const std::string chapter = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";                     // שלום
    WriteFile(Path("text.txt"),
              "\xEF\xBB\xBF"
              "first \xF0\x9F\x98\x80\nsecond\n");
    WriteFile(Path("pic.bmp"), BitmapFile(2, 2));
    WriteFile(Path("book.toml"), "title = \"" + title + "\"\n\n[[chapter]]\ntitle = \"" + chapter +
                                     "\"\ntext = \"text.txt\"\npicture = \"pic.bmp\"\n" +
                                     "picture-name = \"\xE5\x9B\xBE.bmp\"\n");
    ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;

    const std::string bytes = ReadFile(Path("book"));
    EXPECT_NE(bytes.find("\xEF\xBB\xBF" + title + "\r\n"), std::string::npos);
    BookSession book(Path("book"));
    ASSERT_TRUE(book.Open().ok());
    EXPECT_EQ(book.encoding(), BookEncoding::kUnicode);
    book.ReadBook();
    EXPECT_EQ(book.header().title, title);
    ASSERT_EQ(book.chapterTitles().size(), 1u);
    EXPECT_EQ(book.chapterTitles()[0], chapter);
    EXPECT_EQ(book.ReadRecord(0).picture.name, "\xE5\x9B\xBE.bmp");
    std::string text;
    ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(0).text, &text).ok());
    EXPECT_EQ(text, "first \xF0\x9F\x98\x80\r\nsecond\r\n");  // its own mark dropped
    book.Close();

    ToolRun check = Quire({"check", "book"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    ToolRun unpack = Quire({"unpack", "book", "unpacked"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    const std::string manifest = ReadFile(Path("unpacked/manifest.toml"));
    EXPECT_NE(manifest.find("encoding = \"unicode\"\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("title = \"" + title + "\""), std::string::npos) << manifest;
    EXPECT_EQ(ReadFile(Path("unpacked/text.txt")), text);
    ToolRun again = Quire({"make", "unpacked/manifest.toml", "-o", "again", "--reader", "reader"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(ReadFile(Path("again")) == bytes);
}

// A Windows-1252 title that begins with the mark's three bytes would make every reader take
// the book for a Unicode one: asked for Windows-1252, make refuses it.
TEST_F(QuireUnicodeBookTest, AWindows1252TitleNeverBeginsWithTheMark) {
    WriteFile(Path("text.txt"), "x\n");
    WriteFile(
        Path("book.toml"),
        "title = \"\xC3\xAF\xC2\xBB\xC2\xBFold\"\nencoding = \"windows-1252\"\n\n[[chapter]]\n"
        "title = \"C\"\ntext = \"text.txt\"\n");  // "ï»¿old"
    ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    EXPECT_NE(make.exitCode, 0);
    EXPECT_NE(make.err.find("begins with the bytes EF BB BF, which mark a Unicode book"),
              std::string::npos)
        << make.err;
    // Left to choose, make writes a Unicode book instead, which keeps the title as written.
    WriteFile(Path("book.toml"),
              "title = \"\xC3\xAF\xC2\xBB\xC2\xBFold\"\n\n[[chapter]]\n"
              "title = \"C\"\ntext = \"text.txt\"\n");
    make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    BookSession book(Path("book"));
    ASSERT_TRUE(book.Open().ok());
    EXPECT_EQ(book.encoding(), BookEncoding::kUnicode);
    book.ReadTitles();
    EXPECT_EQ(book.header().title, "\xC3\xAF\xC2\xBB\xC2\xBFold");
}

// export writes a Unicode book's titles and text as they are, not as Windows-1252 would read
// their bytes.
TEST_F(QuireUnicodeBookTest, ExportKeepsEveryCharacter) {
    const std::string title = "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0";      // Книга
    const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE6\x9C\xAC";  // שלום 本
    WriteFile(Path("text.txt"), text + "\n");
    WriteFile(Path("book.toml"),
              "title = \"" + title + "\"\nallow-copy = true\nallow-print = true\n" +
                  "\n[[chapter]]\ntitle = \"" + title + "\"\ntext = \"text.txt\"\n");
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    ToolRun exported = Quire({"export", "book", "-o", "book.epub"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EpubArchive archive;
    ASSERT_TRUE(archive.OpenFile(Path("book.epub")).ok());
    EpubPackage package;
    ASSERT_TRUE(ReadEpubPackage(archive, &package).ok());
    EXPECT_EQ(package.title.find(title), 0u) << package.title;
    std::string pages;
    for (const auto& [id, item] : package.items) {
        std::string bytes;
        if (item.path.ends_with(".xhtml") && archive.Read(item.path, &bytes).ok()) pages += bytes;
    }
    EXPECT_NE(pages.find(text), std::string::npos);
    EXPECT_NE(pages.find(title), std::string::npos);
}

// find in a Unicode book folds the case of every alphabet, as the reader's Find does, and shows
// UTF-8 lines; a text Windows-1252 cannot hold is a text like any other there.
TEST_F(QuireUnicodeBookTest, FindFoldsCaseInAUnicodeBook) {
    // "Жили-были ЖИЛИ" / "ΟΔΟΣ οδος" / "中文"
    WriteFile(Path("text.txt"),
              "\xD0\x96\xD0\xB8\xD0\xBB\xD0\xB8-\xD0\xB1\xD1\x8B\xD0\xBB\xD0\xB8 "
              "\xD0\x96\xD0\x98\xD0\x9B\xD0\x98\n\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 "
              "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82\n\xE4\xB8\xAD\xE6\x96\x87\n");
    WriteFile(Path("book.toml"),
              "title = \"T\"\n\n[[chapter]]\ntitle = \"\xD0\x96\"\ntext = \"text.txt\"\n");
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    struct Case {
        const char* find;
        std::string out;
    };
    const Case cases[] = {
        {"\xD0\xB6\xD0\xB8\xD0\xBB\xD0\xB8",  // жили
         "chapter 1 \"\xD0\x96\" line 1 at 0,18: \xD0\x96\xD0\xB8\xD0\xBB\xD0\xB8-\xD0\xB1\xD1\x8B"
         "\xD0\xBB\xD0\xB8 \xD0\x96\xD0\x98\xD0\x9B\xD0\x98\n"},
        {"\xCF\x83",  // σ: Σ and the final ς alike
         "chapter 1 \"\xD0\x96\" line 2 at 34,43: \xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 "
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82\n"},
        {"\xE6\x96\x87", "chapter 1 \"\xD0\x96\" line 3 at 50: \xE4\xB8\xAD\xE6\x96\x87\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        ToolRun run = Quire({"find", "book", c.find});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// check names every byte of a Unicode book that is not UTF-8: in a line of the contents by its
// column, in a chapter text by its offset, the sequence cut short by a block's end included.
TEST_F(QuireUnicodeBookTest, CheckNamesBytesThatAreNotUtf8) {
    BookSource source;
    source.encoding = BookEncoding::kUnicode;
    source.title = "T";
    BookChapterSource good;
    good.title = "\xD0\x96";
    good.text.bytes = "\xD0\x96\xF0\x9F\x98\x80\r\n";
    BookChapterSource bad;
    bad.title = "b\xC3";
    bad.text.bytes = std::string(65534, 'x') + "\xE4\xB8\xAD" + "y\xFFz\xE4\xB8";
    source.chapters = {good, bad};
    ASSERT_TRUE(WriteBook(reader_, source, Path("book")).ok());
    ToolRun check = Quire({"check", "book"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find(":24: byte C3 at column 2 is not UTF-8"), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("chapter 2 text: byte FF at offset 65538 is not UTF-8"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("chapter 2 text: byte E4 at offset 65540 is not UTF-8"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find("offset 6553"), check.out.find("offset 65538")) << check.out;
    EXPECT_EQ(check.out.find("chapter 1"), std::string::npos) << check.out;
}

// make and check quote a Unicode book's item names, chapter titles and contents lines in their
// messages as the UTF-8 they are, cut at 60 characters and never inside one; read as
// Windows-1252, the same bytes would show as Latin letters.
TEST_F(QuireUnicodeBookTest, MessagesQuoteNamesAndTitlesAsWritten) {
    std::string hon;  // 70 times 本, 210 bytes
    for (int i = 0; i < 70; ++i) hon += "\xE6\x9C\xAC";
    const std::string chapterTitle = "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 " + hon;  // Глава
    const std::string shownTitle = "\"" + chapterTitle.substr(0, 11 + 54 * 3) + "...\"";
    const std::string picture =
        "\xD1\x80\xD0\xB8\xD1\x81/\xD0\xB1\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x88"
        "\xD0\xBE\xD0\xB9.bmp";  // рис/большой.bmp
    if (PictureToolBuilt()) {
        WriteFile(Path("one.txt"), "x\n");
        WriteFile(Path(picture), BitmapFile(800, 600));
        WriteFile(Path("book.toml"), "title = \"T\"\n[[chapter]]\ntitle = \"" + chapterTitle +
                                         "\"\ntext = \"one.txt\"\npicture = \"" + picture + "\"\n");
        ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(make.exitCode, 0) << make.err;
        const std::string said =
            "warning: the picture \"" + picture + "\" of chapter 1 " + shownTitle + " is 800 x 600";
        EXPECT_NE(make.err.find("book.toml:5: " + said), std::string::npos) << make.err;
        ToolRun check = Quire({"check", "book"});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_NE(check.out.find(said), std::string::npos) << check.out;
    }
    // Colour names are checked by make, so the unknown one is written by the writer alone.
    BookSource source;
    source.encoding = BookEncoding::kUnicode;
    source.title = "T";
    source.windowColour = "\xD0\xBA\xD1\x80\xD0\xB0\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9";  // красный
    BookChapterSource chapter;
    chapter.title = "C";
    chapter.text.bytes = "x\r\n";
    source.chapters = {chapter};
    ASSERT_TRUE(WriteBook(reader_, source, Path("colour")).ok());
    ToolRun check = Quire({"check", "colour"});
    EXPECT_NE(check.out.find(":3: unknown window colour \"" + source.windowColour + "\": "),
              std::string::npos)
        << check.out;
}

// make writes a Unicode book's converted texts in NFC, whatever form the manifest and files use:
// decomposed accents, jamo and out-of-order marks come out composed in the title, the chapter
// titles, the item names and the text; a text stored raw, and a source path, keep their bytes.
TEST_F(QuireUnicodeBookTest, MakeWritesConvertedTextsInNfc) {
    const std::string decomposed = "\xD0\x98\xCC\x86 e\xCC\xA3\xCC\x82";  // И + breve, e + marks
    const std::string composed = "\xD0\x99 \xE1\xBB\x87";                 // Й ệ
    const std::string jamo = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";      // ᄒ ᅡ ᆫ
    WriteFile(Path("text.txt"), "Cafe\xCC\x81 " + jamo + " \xE2\x84\xAB\n");
    WriteFile(Path("raw.txt"), "Cafe\xCC\x81\r\n");
    WriteFile(Path("pic.bmp"), BitmapFile(2, 2));
    WriteFile(Path("book.toml"), "title = \"" + decomposed + "\"\nsubtitle = \"" + jamo +
                                     "\"\n\n[[chapter]]\ntitle = \"" + decomposed +
                                     "\"\ntext = \"text.txt\"\nsource = \"" + decomposed +
                                     ".txt\"\npicture = \"pic.bmp\"\n"
                                     "picture-name = \"" +
                                     decomposed +
                                     ".bmp\"\n\n"
                                     "[[chapter]]\ntitle = \"raw\"\ntext = \"raw.txt\"\n"
                                     "text-encoding = \"raw\"\n");
    ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    BookSession book(Path("book"));
    ASSERT_TRUE(book.Open().ok());
    EXPECT_EQ(book.encoding(), BookEncoding::kUnicode);
    book.ReadBook();
    EXPECT_EQ(book.header().title, composed);
    EXPECT_EQ(book.header().subtitle, "\xED\x95\x9C");  // 한
    ASSERT_EQ(book.chapterTitles().size(), 2u);
    EXPECT_EQ(book.chapterTitles()[0], composed);
    EXPECT_EQ(book.ReadRecord(0).picture.name, composed + ".bmp");
    std::string text;
    ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(0).text, &text).ok());
    EXPECT_EQ(text, "Caf\xC3\xA9 \xED\x95\x9C \xC3\x85\r\n");  // Café 한 Å
    ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(1).text, &text).ok());
    EXPECT_EQ(text, "Cafe\xCC\x81\r\n");
    const std::string bytes = ReadFile(Path("book"));
    // The source path names a file as written, and only it keeps the decomposed form.
    EXPECT_NE(bytes.find(decomposed + ".txt\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find(decomposed), bytes.find(decomposed + ".txt\r\n"));
}

}  // namespace
}  // namespace quire::test
