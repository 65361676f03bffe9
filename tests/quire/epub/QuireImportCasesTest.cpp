// quire import on small EPUBs written here, one per way a page can hold what a reader of the
// book must not lose: each is imported, made into a book by the real writer, and read back as
// the reader reads it. Also the report's shape, pictures kept as they are and stored once, and
// make and check refusing a book without chapters.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "container/ReplacingFile.h"
#include "quire/formats/ZipWriter.h"

namespace quire::test {
namespace {

const std::string kShared = QUIRE_SHARED_TESTDATA;

// A page of the EPUB: its file name under EPUB/ and its body.
struct Page {
    std::string name;
    std::string body;
};

// A small EPUB 3: pages in reading order, a navigation document (not in the reading order)
// with the entries given as href -> title, further files (path under EPUB/ -> bytes, media
// type from the extension) and package lines (a guide, a cover).
struct EpubSource {
    std::vector<Page> pages;
    std::vector<std::pair<std::string, std::string>> nav;
    std::map<std::string, std::string> files;
    std::string manifestExtra;
    std::string packageExtra;
    std::string spineExtra = {};  // itemrefs after the pages' own
};

std::string MediaType(const std::string& name) {
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".gif")) return "image/gif";
    if (name.ends_with(".jpg")) return "image/jpeg";
    if (name.ends_with(".ttf")) return "font/ttf";
    return "application/octet-stream";
}

std::string XhtmlPage(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>t</title></head><body>" +
           body + "</body></html>";
}

// metadataExtra: Dublin Core elements behind the identifier, title and language.
void WriteEpub(const fs::path& path, const EpubSource& source,
               const std::string& metadataExtra = "") {
    std::string nav = "<nav epub:type=\"toc\"><ol>";
    for (const auto& [href, title] : source.nav)
        nav += "<li><a href=\"" + href + "\">" + title + "</a></li>";
    nav += "</ol></nav>";
    std::string items =
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>";
    std::string spine;
    for (size_t i = 0; i < source.pages.size(); ++i) {
        std::string id = "p" + std::to_string(i);
        items += "<item id=\"" + id + "\" href=\"" + source.pages[i].name +
                 "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    int fileNumber = 0;
    for (const auto& [name, bytes] : source.files) {
        items += "<item id=\"f" + std::to_string(fileNumber++) + "\" href=\"" + name +
                 "\" media-type=\"" + MediaType(name) + "\"/>";
    }
    std::string opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"id\">test</dc:identifier><dc:title>Cases</dc:title>"
        "<dc:language>en</dc:language>" +
        metadataExtra + "</metadata><manifest>" + items + source.manifestExtra +
        "</manifest><spine>" + spine + source.spineExtra + "</spine>" + source.packageExtra +
        "</package>";
    ReplacingFile out(path.string());
    ASSERT_TRUE(out.Open().ok());
    ZipWriter zip(out, 0);
    EXPECT_TRUE(zip.Add("mimetype", "application/epub+zip", true).ok());
    EXPECT_TRUE(
        zip.Add("META-INF/container.xml",
                "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                "<rootfile full-path=\"EPUB/package.opf\"/></rootfiles></container>")
            .ok());
    EXPECT_TRUE(zip.Add("EPUB/package.opf", opf).ok());
    EXPECT_TRUE(zip.Add("EPUB/nav.xhtml", XhtmlPage(nav)).ok());
    for (const Page& page : source.pages)
        EXPECT_TRUE(zip.Add("EPUB/" + page.name, XhtmlPage(page.body)).ok());
    for (const auto& [name, bytes] : source.files) EXPECT_TRUE(zip.Add("EPUB/" + name, bytes).ok());
    ASSERT_TRUE(zip.Finish().ok());
    ASSERT_TRUE(out.Commit(/*executable=*/false).ok());
}

// A 1 x 1 GIF, white: its own colour table, one LZW-coded pixel.
std::string GifFile() {
    return std::string(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00"
        "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
        35);
}

// A JPEG of width x height pixels made by cjpeg (Debian's libjpeg-turbo-progs) from a picture
// with smooth shading and fine grain, as a photograph has, different for every seed; empty
// when cjpeg is not installed.
std::string JpegFile(const fs::path& directory, int seed, int width, int height) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            ppm += char(std::clamp((x * 255) / width + grain + seed * 17, 0, 255));
            ppm += char(std::clamp((y * 255) / height + grain, 0, 255));
            ppm += char(
                std::clamp(((x + y) * 127) / (width + height) + seed * 29 % 128 + grain, 0, 255));
        }
    }
    const fs::path in = directory / ("seed" + std::to_string(seed) + ".ppm");
    const fs::path out = directory / ("seed" + std::to_string(seed) + ".jpg");
    WriteFile(in, ppm);
    const std::string command =
        "cjpeg -quality 85 -outfile '" + out.string() + "' '" + in.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(out)) return {};
    return ReadFile(out);
}

// Per chapter: its title, its text as stored, and its picture's name and range.
struct MadeChapter {
    std::string title;
    std::string text;
    std::string picture;
    ItemRange pictureRange;
};

std::vector<MadeChapter> ReadChapters(const fs::path& book) {
    std::vector<MadeChapter> chapters;
    BookSession view(book.string());
    Status status = view.Open();
    EXPECT_TRUE(status.ok()) << status.message();
    if (!status.ok()) return chapters;
    view.ReadBook();
    for (size_t i = 0; i < view.chapterTitles().size(); ++i) {
        ChapterRecord record = view.ReadRecord(int(i));
        MadeChapter chapter{std::string(view.chapterTitles()[i]), "", record.picture.name,
                            record.picture.range};
        EXPECT_TRUE(view.ReadChapterText(record.text, &chapter.text).ok());
        chapters.push_back(chapter);
    }
    return chapters;
}

class QuireImportCasesTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        if (!PictureToolBuilt()) GTEST_SKIP() << "quire-picture is not built here";
    }

    // Imports, makes and reads back; the import's messages in *report.
    std::vector<MadeChapter> ImportAndMake(const EpubSource& source, std::string* report = nullptr,
                                           const std::string& metadataExtra = "") {
        fs::remove_all(Path("book-items"));
        WriteEpub(Path("in.epub"), source, metadataExtra);
        ToolRun imported = Quire({"import", "in.epub", "-o", "book.toml"});
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        if (report) *report = imported.err;
        ToolRun made = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return ReadChapters(Path("book"));
    }
};

// Each way a page holds text or pictures comes through: titles and texts as the reader shows
// them, and which chapters have a picture.
TEST_F(QuireImportCasesTest, NothingOnThePageVanishes) {
    const std::string png = ReadFile(kShared + "/bmp/bmp4.ref.png");
    struct Case {
        const char* what;
        EpubSource epub;
        std::vector<std::string> titles;
        std::vector<std::string> texts;
        std::vector<bool> pictures;
    };
    const Case cases[] = {
        {"pages that are pictures become chapters, their alternative text the text",
         {{{"p1.xhtml", "<div><img src=\"i/1.png\" alt=\"A cat on a roof\"/></div>"},
           {"p2.xhtml",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image "
            "xlink:href=\"i/2.png\"/></svg>"},
           {"p3.xhtml", "<img src=\"i/3.gif\" alt=\"\"/>"}},
          {{"p1.xhtml", "The Cat"}},
          {{"i/1.png", png},
           {"i/2.png", ReadFile(kShared + "/bmp/bmp8.ref.png")},
           {"i/3.gif", GifFile()},
           {"i/cover.png", ReadFile(kShared + "/bmp/rgb24.ref.png")}},
          "<item id=\"cover\" href=\"i/cover.png\" media-type=\"image/png\" "
          "properties=\"cover-image\"/>",
          ""},
         {"The Cat", "Picture 2", "Picture 3"},
         {"A cat on a roof\r\n", "", ""},
         {true, true, true}},
        {"SVG text is text",
         {{{"a.xhtml",
            "<h1>Sign</h1><svg xmlns=\"http://www.w3.org/2000/svg\"><title>no</title>"
            "<text x=\"1\" y=\"2\">Keep out</text><g><text><tspan>of the</tspan> "
            "<tspan>water</tspan></text></g></svg>"}},
          {{"a.xhtml", "Sign"}},
          {},
          "",
          ""},
         {"Sign"},
         {"Keep out\r\n\r\nof the water\r\n"},
         {false}},
        {"an object's fallback is read; a picture object without one is its picture",
         {{{"a.xhtml",
            "<h1>Obj</h1><object data=\"w.swf\" type=\"application/x-shockwave-flash\">"
            "<param name=\"q\" value=\"1\"/><p>Fallback words</p>"
            "<img src=\"i/1.png\"/></object>"}},
          {{"a.xhtml", "Obj"}},
          {{"i/1.png", png}},
          "",
          ""},
         {"Obj"},
         {"Fallback words\r\n"},
         {true}},
        {"page-break markers are skipped",
         {{{"a.xhtml",
            "<h1>Pages</h1><p>End of a sen<span epub:type=\"pagebreak\" id=\"p12\" "
            "title=\"12\">12</span>tence and <span role=\"doc-pagebreak\">13</span>"
            "more.</p><div epub:type=\"pagebreak\">14</div>"}},
          {{"a.xhtml", "Pages"}},
          {},
          "",
          ""},
         {"Pages"},
         {"End of a sentence and more.\r\n"},
         {false}},
        {"an EPUB 2 guide's contents page is navigation, not a chapter",
         {{{"toc.xhtml", "<h1>Contents</h1><p><a href=\"a.xhtml\">One</a></p>"},
           {"a.xhtml", "<h1>One</h1><p>Text one.</p>"}},
          {{"toc.xhtml", "Contents"}, {"a.xhtml", "One"}},
          {},
          "",
          "<guide><reference type=\"toc\" title=\"Contents\" href=\"toc.xhtml\"/></guide>"},
         {"One"},
         {"Text one.\r\n"},
         {false}},
        {"a heading with no-break spaces is the title it repeats",
         {{{"a.xhtml", "<h1>Chapter&#160;One</h1><p>Text.</p>"},
           {"b.xhtml", "<h1>Chapter \xE2\x80\x83Two</h1><p>More.</p>"}},
          {{"a.xhtml", "Chapter One"}, {"b.xhtml", "Chapter\xC2\xA0Two"}},
          {},
          "",
          ""},
         {"Chapter One", "Chapter\xA0Two"},
         {"Text.\r\n", "More.\r\n"},
         {false, false}},
        {"ordered lists keep their numbers",
         {{{"a.xhtml",
            "<h1>List</h1><ol><li>First</li><li><p>Second</p></li></ol>"
            "<ol start=\"4\" type=\"i\"><li>fourth</li><li value=\"9\">ninth</li>"
            "</ol><ul><li>dot</li></ul>"}},
          {{"a.xhtml", "List"}},
          {},
          "",
          ""},
         {"List"},
         {"1. First\r\n\r\n2. Second\r\n\r\niv. fourth\r\n\r\nix. ninth\r\n\r\ndot\r\n"},
         {false}},
        {"verse keeps its lines and stanzas",
         {{{"a.xhtml",
            "<h1>Song</h1><div class=\"poem\"><div class=\"stanza\">"
            "<span class=\"line\">Roses are red,</span><span class=\"line\">violets "
            "blue;</span></div><div class=\"stanza\"><div class=\"line\">sugar is "
            "sweet,</div><div class=\"line\">and so are you.</div></div></div>"
            "<p>After.</p>"}},
          {{"a.xhtml", "Song"}},
          {},
          "",
          ""},
         {"Song"},
         {"Roses are red,\r\nviolets blue;\r\n\r\nsugar is sweet,\r\nand so are you.\r\n\r\n"
          "After.\r\n"},
         {false}},
        {"note references are bracketed where they stand",
         {{{"a.xhtml",
            "<h1>Notes</h1><p>Rabun<a epub:type=\"noteref\" href=\"#n\">14</a> went "
            "home<a role=\"doc-noteref\" href=\"#m\"><sup>[15]</sup></a>.</p>"}},
          {{"a.xhtml", "Notes"}},
          {},
          "",
          ""},
         {"Notes"},
         {"Rabun[14] went home[15].\r\n"},
         {false}},
        {"of a switch, the default branch only",
         {{{"a.xhtml",
            "<h1>Math</h1><epub:switch id=\"s\"><epub:case "
            "required-namespace=\"http://www.w3.org/1998/Math/MathML\"><math "
            "xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mn>2</mn></math>"
            "</epub:case><epub:default><p>x squared</p></epub:default></epub:switch>"}},
          {{"a.xhtml", "Math"}},
          {},
          "",
          ""},
         {"Math"},
         {"x squared\r\n"},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MadeChapter> chapters = ImportAndMake(c.epub);
        std::vector<std::string> titles;
        titles.reserve(chapters.size());
        for (const MadeChapter& chapter : chapters) titles.push_back(chapter.title);
        ASSERT_EQ(titles, c.titles);
        for (size_t i = 0; i < chapters.size(); ++i) {
            SCOPED_TRACE("chapter " + std::to_string(i + 1));
            EXPECT_EQ(chapters[i].title, c.titles[i]);
            EXPECT_EQ(chapters[i].text, c.texts[i]);
            EXPECT_EQ(chapters[i].picture != "[none]", c.pictures[i]) << chapters[i].picture;
        }
    }
}

// The report: one summary line, then one line per kind with its first five places, however
// many chapters lose something.
TEST_F(QuireImportCasesTest, ReportIsASummaryThenOneLinePerKind) {
    EpubSource epub;
    for (int i = 1; i <= 12; ++i) {
        std::string name = "c" + std::to_string(i) + ".xhtml";
        epub.pages.push_back(
            {name, "<h1>C" + std::to_string(i) + "</h1><table><tr><td>a</td></tr></table>"});
        epub.nav.emplace_back(name, "C" + std::to_string(i));
    }
    epub.nav.emplace_back("gone.xhtml", "Gone");
    epub.files["f.ttf"] = "font";
    std::string report;
    ASSERT_EQ(ImportAndMake(epub, &report).size(), 12u);
    const std::string expected =
        "quire import: Carried over: 12 chapters, 0 pictures, 0 sounds. Left out or changed: "
        "contents entries that point at no page or place of the reading order (1), tables "
        "flattened to plain lines (12), fonts not carried over (the reader uses its own) (1).\n"
        "quire import: contents entries that point at no page or place of the reading order "
        "(1): \"Gone\" (EPUB/gone.xhtml)\n"
        "quire import: tables flattened to plain lines (12): chapter 1; chapter 2; chapter 3; "
        "chapter 4; chapter 5; and 7 more places\n"
        "quire import: fonts not carried over (the reader uses its own) (1): EPUB/f.ttf\n";
    EXPECT_EQ(report, expected);
    std::string file = ReadFile(Path("book-items/import-report.txt"));
    std::string stripped = expected;
    for (size_t at; (at = stripped.find("quire import: ")) != std::string::npos;)
        stripped.erase(at, 14);
    EXPECT_EQ(file, stripped);
}

// PNG and GIF pictures are stored as they are (BMP only with --bmp), a picture used on many
// pages is stored once with its records sharing one range, and the made book is no more than
// 1.5 times the EPUB's size. Every command that reads ranges takes the shared ones: the
// reader's extraction, list, check, unpack (whose manifest makes the same book again),
// rehost and export (which epubcheck accepts).
TEST_F(QuireImportCasesTest, PicturesStayAsTheyAreAndAreStoredOnce) {
    EpubSource epub;
    const std::vector<std::string> shared = {"bmp1", "bmp4", "bmp8", "rgb24", "rle8", "os2-4"};
    for (const std::string& name : shared)
        epub.files["i/" + name + ".png"] = ReadFile(kShared + "/bmp/" + name + ".ref.png");
    epub.files["i/dot.gif"] = GifFile();
    for (int i = 0; i < 24; ++i) {
        std::string page = "p" + std::to_string(i) + ".xhtml";
        std::string picture = i % 7 == 6 ? "dot.gif" : shared[size_t(i) % shared.size()] + ".png";
        epub.pages.push_back({page, "<h1>Page " + std::to_string(i + 1) +
                                        "</h1><p>Words.</p>"
                                        "<img src=\"i/" +
                                        picture + "\" alt=\"\"/>"});
        epub.nav.emplace_back(page, "Page " + std::to_string(i + 1));
    }
    std::vector<MadeChapter> chapters = ImportAndMake(epub);
    ASSERT_EQ(chapters.size(), 24u);
    std::set<std::pair<int32_t, int32_t>> ranges;
    for (const MadeChapter& chapter : chapters) {
        EXPECT_TRUE(chapter.picture.ends_with(".png") || chapter.picture.ends_with(".gif"))
            << chapter.picture;
        ranges.insert({chapter.pictureRange.start, chapter.pictureRange.end});
    }
    EXPECT_EQ(ranges.size(), shared.size() + 1);  // every distinct picture once
    const auto bookPart = fs::file_size(Path("book")) - fs::file_size(reader_);
    EXPECT_LE(double(bookPart), 1.5 * double(fs::file_size(Path("in.epub"))))
        << bookPart << " bytes of book from a " << fs::file_size(Path("in.epub")) << "-byte EPUB";
    EXPECT_EQ(ReadFile(Path("book-items/picture-001.png")),
              epub.files.at("i/" + shared[0] + ".png"));

    // The reader extracts a shared picture whole, for the last chapter as for the first.
    {
        BookSession view(Path("book").string());
        ASSERT_TRUE(view.Open().ok());
        view.ReadBook();
        for (int index : {0, 6, 18}) {
            ChapterRecord record = view.ReadRecord(index);
            WorkFile picture = view.ExtractChapterPicture(record.picture);
            EXPECT_EQ(ReadFile(picture.path()), ReadFile(Path(record.picture.name)));
        }
    }
    ToolRun check = Quire({"check", "book"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    ToolRun list = Quire({"list", "book"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("picture:     \"book-items/picture-007.gif\""), std::string::npos)
        << list.out;

    ToolRun unpacked = Quire({"unpack", "book", "unpacked"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_EQ(unpacked.err.find("not the same bytes"), std::string::npos) << unpacked.err;
    ToolRun remade =
        Quire({"make", "unpacked/manifest.toml", "-o", "remade", "--reader", "reader"});
    ASSERT_EQ(remade.exitCode, 0) << remade.err;
    EXPECT_TRUE(ReadFile(Path("remade")) == ReadFile(Path("book")));

    ToolRun rehosted = Quire({"rehost", "book", "-o", "rehosted", "--reader", "reader"});
    ASSERT_EQ(rehosted.exitCode, 0) << rehosted.err;
    std::vector<MadeChapter> again = ReadChapters(Path("rehosted"));
    ASSERT_EQ(again.size(), chapters.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].text, chapters[i].text);

    ToolRun exported = Quire({"export", "book", "-o", "out.epub"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // epubcheck, where installed (a Java program: run outside the test's memory limit).
    int exitCode = -1;
    if (std::optional<std::string> verdict = Epubcheck(Path("out.epub"), &exitCode)) {
        EXPECT_EQ(exitCode, 0) << *verdict;
        EXPECT_NE(verdict->find("0 fatals / 0 errors / 0 warnings"), std::string::npos) << *verdict;
    }

    // --bmp: every picture a bitmap, for readers that show only those.
    fs::remove_all(Path("bmp-items"));
    ToolRun bitmaps = Quire({"import", "in.epub", "-o", "bmp.toml", "--bmp"});
    ASSERT_EQ(bitmaps.exitCode, 0) << bitmaps.err;
    EXPECT_EQ(ReadFile(Path("bmp-items/picture-001.bmp")).substr(0, 2), "BM");
    EXPECT_FALSE(fs::exists(Path("bmp-items/picture-001.png")));
}

// A picture-heavy EPUB of photographs (JPEG, a cover and pages, some pictures on several
// pages): the JPEGs are stored as they are, each once, and the made book is no more than 1.5
// times the EPUB's size.
TEST_F(QuireImportCasesTest, JpegPicturesKeepTheBookSmall) {
    EpubSource epub;
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i) {
        std::string jpeg = JpegFile(dir_, i, 480, 360);
        if (jpeg.empty()) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
        epub.files["i/photo" + std::to_string(i) + ".jpg"] = jpeg;
    }
    epub.files["i/cover.jpg"] = JpegFile(dir_, 99, 600, 800);
    epub.manifestExtra =
        "<item id=\"cover\" href=\"i/cover.jpg\" media-type=\"image/jpeg\" "
        "properties=\"cover-image\"/>";
    for (int i = 0; i < 20; ++i) {
        std::string page = "p" + std::to_string(i) + ".xhtml";
        epub.pages.push_back({page, "<h1>Plate " + std::to_string(i + 1) +
                                        "</h1><p>A caption.</p><img src=\"i/photo" +
                                        std::to_string(i % kPictures) + ".jpg\" alt=\"\"/>"});
        epub.nav.emplace_back(page, "Plate " + std::to_string(i + 1));
    }
    std::vector<MadeChapter> chapters = ImportAndMake(epub);
    ASSERT_EQ(chapters.size(), 20u);
    std::set<std::pair<int32_t, int32_t>> ranges;
    for (const MadeChapter& chapter : chapters) {
        EXPECT_TRUE(chapter.picture.ends_with(".jpg")) << chapter.picture;
        ranges.insert({chapter.pictureRange.start, chapter.pictureRange.end});
    }
    EXPECT_EQ(ranges.size(), size_t(kPictures));
    EXPECT_EQ(ReadFile(Path(chapters[3].picture)), epub.files.at("i/photo3.jpg"));
    const auto epubSize = fs::file_size(Path("in.epub"));
    const auto bookPart = fs::file_size(Path("book")) - fs::file_size(reader_);
    RecordProperty("epub_bytes", std::to_string(epubSize));
    RecordProperty("book_bytes", std::to_string(bookPart));
    EXPECT_LE(double(bookPart), 1.5 * double(epubSize))
        << bookPart << " bytes of book from a " << epubSize << "-byte EPUB";
    EXPECT_EQ(Quire({"check", "book"}).exitCode, 0);
}

// The package's Dublin Core details become the book's: every creator in order, the package's
// own identifier over another, a description's lines kept; elements a book has no place for
// are named in the report, which no longer says nothing was left out.
TEST_F(QuireImportCasesTest, ImportKeepsTheBooksDetails) {
    EpubSource epub;
    epub.pages = {{"p1.xhtml", "<h1>One</h1><p>Text.</p>"}};
    epub.nav = {{"p1.xhtml", "One"}};
    const std::string metadata =
        "<dc:creator>First   Writer</dc:creator><dc:creator>Second Writer</dc:creator>"
        "<dc:subject>Boats</dc:subject><dc:identifier>urn:other</dc:identifier>"
        "<dc:publisher>Harbour Press</dc:publisher><dc:date>2020-05</dc:date>"
        "<dc:description>\n    Line one &amp; more.\n    Line two.\n  </dc:description>"
        "<dc:rights>All rights kept</dc:rights>";
    std::string report;
    ImportAndMake(epub, &report, metadata);
    EXPECT_NE(report.find("Left out or changed: book details a book has no place for left out "
                          "(2)."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("book details a book has no place for left out (2): dc:subject; "
                          "dc:identifier\n"),
              std::string::npos)
        << report;
    const std::string manifest = ReadFile(Path("book.toml"));
    EXPECT_NE(manifest.find("\n[details]\n"
                            "authors = [\"First Writer\", \"Second Writer\"]\n"
                            "language = \"en\"\n"
                            "publisher = \"Harbour Press\"\n"
                            "date = \"2020-05\"\n"
                            "identifier = \"test\"\n"
                            "description = \"Line one & more.\\n    Line two.\"\n"
                            "licence = \"All rights kept\"\n"),
              std::string::npos)
        << manifest;
    BookSession view(Path("book").string());
    ASSERT_TRUE(view.Open().ok());
    EXPECT_EQ(view.ReadDetails().details.authors,
              (std::vector<std::string>{"First Writer", "Second Writer"}));
}

// A book without chapters opens on an empty list: make refuses to make one, check names it.
// A page the reading order names again is read once, and the report says so: a few bytes of
// package cannot multiply a page (one of 60 MiB named 16 times took 2.96 GB).
TEST_F(QuireImportCasesTest, APageTheReadingOrderNamesAgainIsReadOnce) {
    EpubSource source;
    source.pages = {{"one.xhtml", "<h1>One</h1><p>Only once.</p>"},
                    {"two.xhtml", "<h1>Two</h1><p>Second.</p>"}};
    source.spineExtra = "<itemref idref=\"p0\"/><itemref idref=\"p1\"/><itemref idref=\"p0\"/>";
    std::string report;
    const std::vector<MadeChapter> chapters = ImportAndMake(source, &report);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].text, "Only once.\r\n");
    EXPECT_EQ(chapters[1].text, "Second.\r\n");
    EXPECT_NE(report.find("pages the reading order names again skipped (a page is read once) (3): "
                          "EPUB/one.xhtml; EPUB/two.xhtml; EPUB/one.xhtml"),
              std::string::npos)
        << report;
}

TEST_F(QuireImportCasesTest, MakeAndCheckRefuseABookWithoutChapters) {
    WriteFile(Path("none.toml"),
              "title = \"Empty\"\nwindow-colour = \"white\"\ntext-colour = \"black\"\n");
    ToolRun made = Quire({"make", "none.toml", "-o", "none", "--reader", "reader"});
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_NE(made.err.find("no chapters"), std::string::npos) << made.err;
    EXPECT_FALSE(fs::exists(Path("none")));

    BookSource book = SampleBook();
    book.chapters.clear();
    ASSERT_TRUE(WriteBook(reader_.string(), book, Path("empty").string()).ok());
    ToolRun check = Quire({"check", "empty"});
    EXPECT_EQ(check.exitCode, 1) << check.out;
    EXPECT_NE(check.out.find("the book has no chapters"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace quire::test
