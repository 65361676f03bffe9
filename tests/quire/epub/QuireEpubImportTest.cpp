// quire import on EPUBs written for this test: encrypted ones are refused with a clear message,
// and the named entities of XHTML 1.1 pages come through.
#include "QuireTestSupport.h"
#include "container/ReplacingFile.h"
#include "quire/formats/ZipWriter.h"

namespace quire::test {
namespace {

const std::string kXhtml11 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
    "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>";

// An EPUB 2 of pages in reading order (the first "a.xhtml", then "a2.xhtml", ...) and a font;
// extra entries (name, bytes) are added as given.
void WriteEpub(const fs::path& path, const std::vector<std::string>& pages,
               const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::string items;
    std::string spine;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string id = "a" + (i == 0 ? std::string() : std::to_string(i + 1));
        items += "<item id=\"" + id + "\" href=\"" + id +
                 ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    const std::string opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Caf&#233;</dc:title>"
        "</metadata><manifest>" +
        items +
        "<item id=\"f\" href=\"f.ttf\" media-type=\"application/x-font-ttf\"/>"
        "</manifest><spine>" +
        spine + "</spine></package>";
    ReplacingFile out(path.string());
    ASSERT_TRUE(out.Open().ok());
    ZipWriter zip(out, 0);
    ASSERT_TRUE(zip.Add("mimetype", "application/epub+zip", true).ok());
    ASSERT_TRUE(zip.Add("META-INF/container.xml",
                        "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles>"
                        "</container>")
                    .ok());
    for (const auto& [name, bytes] : extra) ASSERT_TRUE(zip.Add(name, bytes).ok());
    ASSERT_TRUE(zip.Add("OEBPS/content.opf", opf).ok());
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string name = "OEBPS/a" + (i == 0 ? std::string() : std::to_string(i + 1));
        ASSERT_TRUE(zip.Add(name + ".xhtml", pages[i]).ok());
    }
    ASSERT_TRUE(zip.Add("OEBPS/f.ttf", "font").ok());
    ASSERT_TRUE(zip.Finish().ok());
    ASSERT_TRUE(out.Commit(/*executable=*/false).ok());
}

std::string EncryptionList(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml =
        "<?xml version=\"1.0\"?><encryption "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">";
    for (const auto& [algorithm, uri] : entries) {
        xml += "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" + algorithm +
               "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
               "\"/></enc:CipherData></enc:EncryptedData>";
    }
    return xml + "</encryption>";
}

TEST_F(QuireTest, AnEncryptedEpubIsRefusedAndFontObfuscationIsNot) {
    const std::string page = kXhtml11 + "<p>Text</p></body></html>";
    const std::string aes = "http://www.w3.org/2001/04/xmlenc#aes128-cbc";
    struct Case {
        const char* what;
        std::string list;
        const char* refusal;  // "" when the import goes ahead
    };
    const Case cases[] = {
        {"pages encrypted", EncryptionList({{aes, "OEBPS/a.xhtml"}, {aes, "OEBPS/content.opf"}}),
         "the EPUB is encrypted (2 files, among them OEBPS/a.xhtml)"},
        {"a page encrypted beside an obfuscated font",
         EncryptionList(
             {{"http://www.idpf.org/2008/embedding", "OEBPS/f.ttf"}, {aes, "OEBPS/a.xhtml"}}),
         "the EPUB is encrypted (1 file, among them OEBPS/a.xhtml)"},
        {"an unreadable list", "<encryption", "cannot be read"},
        {"fonts obfuscated only",
         EncryptionList({{"http://www.idpf.org/2008/embedding", "OEBPS/f.ttf"},
                         {"http://ns.adobe.com/pdf/enc#RC", "OEBPS/f.ttf"}}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("e-items"));
        fs::remove(Path("e.toml"));
        WriteEpub(Path("e.epub"), {page}, {{"META-INF/encryption.xml", c.list}});
        const ToolRun run = Quire({"import", "e.epub", "-o", "e.toml"});
        if (*c.refusal == '\0') {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(fs::exists(Path("e.toml")));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("e.toml")));
        EXPECT_FALSE(fs::exists(Path("e-items")));
    }
}

// The usual EPUB 2 doctype names the XHTML 1.1 DTD, which is never fetched: its named entities
// still become their characters in the chapter text.
TEST_F(QuireTest, XhtmlNamedEntitiesSurviveImport) {
    WriteEpub(Path("n.epub"),
              {kXhtml11 + "<p>Caf&eacute; &mdash; l&rsquo;eau&nbsp;&copy;</p></body></html>"});
    const ToolRun run = Quire({"import", "n.epub", "-o", "n.toml"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    bool found = false;
    for (const auto& entry : fs::directory_iterator(Path("n-items"))) {
        const std::string text = ReadFile(entry.path());
        if (text.find("Caf") == std::string::npos) continue;
        found = true;
        EXPECT_NE(text.find("Caf\u00E9 \u2014 l\u2019eau\u00A0\u00A9"), std::string::npos) << text;
    }
    EXPECT_TRUE(found);
}

// A page whose text makes a chapter past the text box's 16 MiB is imported: the reader pages
// such a chapter, and only one past the format's own bound would be refused.
TEST_F(QuireTest, ImportTakesAChapterPastTheTextBoxsSize) {
    std::string body;
    while (body.size() < 17u << 20) body += "<p>" + std::string(1000, 'w') + "</p>";
    WriteEpub(Path("big.epub"), {kXhtml11 + body + "</body></html>"});
    const ToolRun run = Quire({"import", "big.epub", "-o", "big.toml"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("larger than the reader shows"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(Path("big.toml")));
}

// Import holds a page at a time, not the book: an EPUB of many distinct pages, each a few MiB
// of text that packs into a few KiB, takes about what one page takes. When every page was held
// until the chapters were written, 24 pages of 4 MiB took 8 times what 2 of them took.
TEST_F(QuireTest, ImportMemoryFollowsThePageNotTheBook) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
    auto pagesOf = [](int count) {
        std::vector<std::string> pages;
        for (int i = 0; i < count; ++i) {
            const std::string paragraph =
                "<p>Page " + std::to_string(i + 1) + " " + std::string(1000, 'w') + "</p>";
            std::string body;
            while (body.size() < 4u << 20) body += paragraph;
            pages.push_back(kXhtml11 + body + "</body></html>");
        }
        return pages;
    };
    WriteEpub(Path("two.epub"), pagesOf(2));
    WriteEpub(Path("many.epub"), pagesOf(24));
    ASSERT_LT(fs::file_size(Path("many.epub")), 1u << 20);
    const ToolRun two = Quire({"import", "two.epub", "-o", "two.toml"});
    const ToolRun many = Quire({"import", "many.epub", "-o", "many.toml"});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    ASSERT_EQ(many.exitCode, 0) << many.err;
    // Every page's text is carried over, into the one chapter they make.
    EXPECT_GT(fs::file_size(Path("many-items/chapter-001.txt")), 23u * (4u << 20));
    EXPECT_LT(many.peakKiB, 2 * two.peakKiB)
        << "24 pages: " << many.peakKiB << " KiB, 2 pages: " << two.peakKiB << " KiB";
}

// The manifest's comment names the EPUB; a name that is not UTF-8 or holds a line end keeps the
// manifest one make reads.
TEST_F(QuireTest, ImportedManifestsOfAwkwardlyNamedEpubsAreReadByMake) {
    for (const std::string name : {"caf\xE9.epub", "two\rlines.epub", "esc\x1B.epub"}) {
        SCOPED_TRACE(name);
        fs::remove_all(Path("i-items"));
        WriteEpub(Path(name), {kXhtml11 + "<p>Text</p></body></html>"});
        const ToolRun run = Quire({"import", Path(name).string(), "-o", Path("i.toml").string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ToolRun made = Quire({"make", Path("i.toml").string(), "-o", Path("i").string(),
                                    "--reader", reader_.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
}

}  // namespace
}  // namespace quire::test
