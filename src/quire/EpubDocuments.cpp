/*
 * Builds the text of each EPUB 3 document from an EpubBook: the container file pointing to the
 * package, the package with its metadata, manifest and spine, the contents page, one XHTML page
 * per chapter, and the style sheet. The manifest, the spine and the contents links all take
 * chapter file names from EpubChapterName, so they agree with one another. Book text goes through
 * XmlEscape before it enters markup, while colours and the modification time are inserted as
 * given. Blank titles fall back to a label or a fixed word, so no title element is left empty.
 */
#include "quire/EpubDocuments.h"

#include <cstdio>

namespace quire {

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Only spaces and tabs count as blank; any other byte, a line break included, makes the text
// visible.
bool HasVisibleCharacter(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return true;
    }
    return false;
}

// Opens an XHTML page: the language on both lang and xml:lang, the escaped title, a link to the
// style sheet, and the body with the given class. The body is left open for the caller to fill and
// close.
std::string HtmlStart(const EpubBook& book, const std::string& title, const char* bodyClass) {
    std::string lang = XmlEscape(book.language);
    return std::string(kXmlDeclaration) +
           "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
           lang + "\" xml:lang=\"" + lang + "\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
           XmlEscape(title) + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
           kEpubStyleName + "\"/>\n</head>\n<body class=\"" + bodyClass + "\">\n";
}

// The text inside the element is what a reading system shows when it cannot play the audio.
std::string AudioElement(const std::string& href, const std::string& what) {
    return "<audio controls=\"controls\" src=\"" + XmlEscape(href) + "\">" + XmlEscape(what) +
           "</audio>\n";
}

}  // namespace

// One-based and zero-padded to at least three digits: index 0 gives chapter-001.xhtml, and index
// 1233 gives chapter-1234.xhtml.
std::string EpubChapterName(size_t index) {
    char name[40];
    std::snprintf(name, sizeof name, "chapter-%03zu.xhtml", index + 1);
    return name;
}

// Escapes the four characters that matter in element text and double-quoted attributes.
// Apostrophes stay as they are, so the result must not go into single-quoted attributes. Every
// other byte is copied unchanged, which leaves UTF-8 intact.
std::string XmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A blank title becomes "Chapter N", counted from one: index 2 with a title of spaces gives
// "Chapter 3".
std::string EpubChapterLabel(const EpubBook& book, size_t index) {
    const std::string& title = book.chapters[index].title;
    return HasVisibleCharacter(title) ? title : "Chapter " + std::to_string(index + 1);
}

std::string EpubContainerDocument() {
    return std::string(kXmlDeclaration) +
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "<rootfiles>\n<rootfile full-path=\"" +
           kEpubPackageDirectory +
           "/content.opf\" media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n"
           "</container>\n";
}

std::string EpubPackageDocument(const EpubBook& book) {
    std::string opf = std::string(kXmlDeclaration) +
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                      "unique-identifier=\"book-id\" xml:lang=\"" +
                      XmlEscape(book.language) +
                      "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    opf += "<dc:identifier id=\"book-id\">" + XmlEscape(book.identifier) + "</dc:identifier>\n";
    // dc:title must have text, so a blank title becomes "Untitled".
    std::string title = HasVisibleCharacter(book.title) ? book.title : "Untitled";
    opf += "<dc:title id=\"title\">" + XmlEscape(title) + "</dc:title>\n";
    opf += "<meta refines=\"#title\" property=\"title-type\">main</meta>\n";
    if (HasVisibleCharacter(book.subtitle)) {
        opf += "<dc:title id=\"subtitle\">" + XmlEscape(book.subtitle) + "</dc:title>\n";
        opf += "<meta refines=\"#subtitle\" property=\"title-type\">subtitle</meta>\n";
    }
    opf += "<dc:language>" + XmlEscape(book.language) + "</dc:language>\n";
    // book.modified is inserted unescaped, so it must already be valid element text.
    opf += "<meta property=\"dcterms:modified\">" + book.modified + "</meta>\n";
    for (const EpubResource& resource : book.resources) {
        // Older reading systems find the cover only through this EPUB 2 entry.
        if (resource.properties == "cover-image") {
            opf += "<meta name=\"cover\" content=\"" + XmlEscape(resource.id) + "\"/>\n";
        }
    }
    opf += "</metadata>\n<manifest>\n";
    opf += std::string("<item id=\"nav\" href=\"") + kEpubNavName +
           "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    opf += std::string("<item id=\"style\" href=\"") + kEpubStyleName +
           "\" media-type=\"text/css\"/>\n";
    // Chapter ids run chapter-1, chapter-2, and so on; the spine idrefs below must use the same
    // numbering.
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        opf += "<item id=\"chapter-" + std::to_string(i + 1) + "\" href=\"" + EpubChapterName(i) +
               "\" media-type=\"application/xhtml+xml\"/>\n";
    }
    for (const EpubResource& resource : book.resources) {
        opf += "<item id=\"" + XmlEscape(resource.id) + "\" href=\"" + XmlEscape(resource.href) +
               "\" media-type=\"" + XmlEscape(resource.mediaType) + "\"";
        if (!resource.properties.empty()) {
            opf += " properties=\"" + XmlEscape(resource.properties) + "\"";
        }
        opf += "/>\n";
    }
    // The contents page leads the spine, so reading starts there.
    opf += "</manifest>\n<spine>\n<itemref idref=\"nav\"/>\n";
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        opf += "<itemref idref=\"chapter-" + std::to_string(i + 1) + "\"/>\n";
    }
    opf += "</spine>\n</package>\n";
    return opf;
}

std::string EpubNavDocument(const EpubBook& book) {
    std::string title = HasVisibleCharacter(book.title) ? book.title : "Contents";
    std::string nav = HtmlStart(book, title, "menu");
    if (HasVisibleCharacter(book.title)) {
        nav += "<h1 class=\"book-title\">" + XmlEscape(book.title) + "</h1>\n";
    }
    if (HasVisibleCharacter(book.subtitle)) {
        nav += "<p class=\"subtitle\">" + XmlEscape(book.subtitle) + "</p>\n";
    }
    if (!book.musicHref.empty()) nav += AudioElement(book.musicHref, "The book's music.");
    // The instruction appears only when there is at least one chapter to click.
    if (book.showInstruction && !book.chapters.empty()) {
        nav += "<p class=\"instruction\">Click on any chapter.</p>\n";
    }
    nav += "<nav epub:type=\"toc\" id=\"toc\">\n<ol>\n";
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        nav += "<li><a href=\"" + EpubChapterName(i) + "\">" +
               XmlEscape(EpubChapterLabel(book, i)) + "</a></li>\n";
    }
    // A table of contents needs an entry; a book without chapters has only this page.
    if (book.chapters.empty()) {
        nav +=
            std::string("<li><a href=\"") + kEpubNavName + "\">" + XmlEscape(title) + "</a></li>\n";
    }
    nav += "</ol>\n</nav>\n</body>\n</html>\n";
    return nav;
}

std::string EpubChapterDocument(const EpubBook& book, size_t index) {
    const EpubChapter& chapter = book.chapters[index];
    // The head title uses the label, so a blank chapter still gets "Chapter N" there, while the h1
    // below is left out.
    std::string page = HtmlStart(book, EpubChapterLabel(book, index), "chapter");
    page += "<section epub:type=\"chapter\">\n";
    if (HasVisibleCharacter(chapter.title)) {
        page += "<h1 class=\"chapter-title\">" + XmlEscape(chapter.title) + "</h1>\n";
    }
    if (!chapter.pictureHref.empty()) {
        page += "<div class=\"picture\"><img src=\"" + XmlEscape(chapter.pictureHref) +
                "\" alt=\"\"/></div>\n";
    }
    if (!chapter.soundHref.empty()) {
        page += AudioElement(chapter.soundHref, "The chapter's sound.");
    }
    // One element per line, blank lines included, so the text comes back line for line; the
    // style sheet keeps its spaces and gives an empty line its height.
    page += "<div class=\"text\">\n";
    for (const std::string& line : chapter.lines) {
        page += "<p class=\"line\">" + XmlEscape(line) + "</p>\n";
    }
    page += "</div>\n</section>\n</body>\n</html>\n";
    return page;
}

std::string EpubStyleSheet(const EpubBook& book) {
    std::string css = "body {";
    // Colours go in unescaped as CSS values; an empty colour leaves its property out, and the
    // reading system's default applies.
    if (!book.windowColour.empty()) css += " background-color: " + book.windowColour + ";";
    if (!book.textColour.empty()) css += " color: " + book.textColour + ";";
    css +=
        " }\n"
        "h1.book-title, h1.chapter-title { text-align: center; }\n"
        "p.subtitle { text-align: center; font-weight: bold; font-size: 1.2em; }\n"
        "p.instruction { text-align: center; }\n"
        "div.picture { text-align: center; margin: 1em 0; }\n"
        "div.picture img { max-width: 100%; height: auto; }\n"
        "audio { display: block; margin: 1em auto; }\n"
        "p.line { margin: 0; min-height: 1.2em; white-space: pre-wrap; }\n";
    return css;
}

}  // namespace quire
