// quire import on EPUBs written for this test: the named entities of XHTML 1.1 pages come
// through.
#include "QuireTestSupport.h"
#include "container/ReplacingFile.h"
#include "quire/ZipWriter.h"

namespace quire::test {
namespace {

const std::string kXhtml11 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
    "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>";

// An EPUB 2 of one page and a font; extra entries (name, bytes) are added as given.
void WriteEpub(const fs::path& path, const std::string& page,
               const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    const std::string opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Caf&#233;</dc:title>"
        "</metadata><manifest>"
        "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"f\" href=\"f.ttf\" media-type=\"application/x-font-ttf\"/>"
        "</manifest><spine><itemref idref=\"a\"/></spine></package>";
    ReplacingFile out(path.string());
    ASSERT_TRUE(out.Open().ok());
    ZipWriter zip(out, 0);
    zip.Add("mimetype", "application/epub+zip", true);
    zip.Add("META-INF/container.xml",
            "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
            "<rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>");
    for (const auto& [name, bytes] : extra) zip.Add(name, bytes);
    zip.Add("OEBPS/content.opf", opf);
    zip.Add("OEBPS/a.xhtml", page);
    zip.Add("OEBPS/f.ttf", "font");
    ASSERT_TRUE(zip.Finish().ok());
    ASSERT_TRUE(out.Commit(/*executable=*/false).ok());
}

// The usual EPUB 2 doctype names the XHTML 1.1 DTD, which is never fetched: its named entities
// still become their characters in the chapter text.
TEST_F(QuireTest, XhtmlNamedEntitiesSurviveImport) {
    WriteEpub(Path("n.epub"),
              kXhtml11 + "<p>Caf&eacute; &mdash; l&rsquo;eau&nbsp;&copy;</p></body></html>");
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

}  // namespace
}  // namespace quire::test
