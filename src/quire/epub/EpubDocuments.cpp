/*
 * Builds the text of each EPUB document as strings: the container pointing at OEBPS/content.opf,
 * the package document, the contents page, the chapter pages and the style sheet. Documents that
 * list every chapter come as start, entry and end pieces that the caller joins in order, each
 * start leaving elements open that its end closes. Names, ids and labels number chapters from 1
 * while callers pass 0-based indexes, so the manifest items, spine refs and nav links agree.
 */
#include "quire/epub/EpubDocuments.h"

#include <cstdio>

namespace quire {

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Only space and tab count as invisible: a title of "\n" or of a no-break space is visible here.
bool HasVisibleCharacter(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return true;
    }
    return false;
}

std::string NavTitle(const EpubBook& book) {
    return HasVisibleCharacter(book.title) ? book.title : "Contents";
}

// The language is escaped once and used for both lang and xml:lang; the style sheet is linked by
// the same relative name the manifest gives it.
std::string HtmlStart(const EpubBook& book, const std::string& title, const char* bodyClass) {
    std::string lang = XmlEscape(book.language);
    return std::string(kXmlDeclaration) +
           "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
           lang + "\" xml:lang=\"" + lang + "\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
           XmlEscape(title) + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
           kEpubStyleName + "\"/>\n</head>\n<body class=\"" + bodyClass + "\">\n";
}

std::string AudioElement(const std::string& href, const std::string& what) {
    return "<audio controls=\"controls\" src=\"" + XmlEscape(href) + "\">" + XmlEscape(what) +
           "</audio>\n";
}

}  // namespace

bool IsW3cDate(std::string_view text) {
    // The shape character by character: 'd' a digit, anything else itself.
    auto matches = [](std::string_view value, std::string_view shape) {
        if (value.size() != shape.size()) return false;
        for (size_t i = 0; i < shape.size(); ++i) {
            const bool digit = value[i] >= '0' && value[i] <= '9';
            if (shape[i] == 'd' ? !digit : value[i] != shape[i]) return false;
        }
        return true;
    };
    // Date-only forms must match a shape exactly; anything longer must carry a time.
    if (matches(text, "dddd") || matches(text, "dddd-dd") || matches(text, "dddd-dd-dd")) {
        return true;
    }
    // 17 is the 16 characters of CCYY-MM-DDThh:mm plus at least one character of zone.
    if (text.size() < 17 || !matches(text.substr(0, 16), "dddd-dd-ddTdd:dd")) return false;
    std::string_view rest = text.substr(16);
    // Seconds are optional, a fraction may follow only them, and it needs a digit: for ":ss.5Z"
    // digits ends at 2 and "Z" remains, while ":ss.Z" stops at 1 and fails. Only digits and
    // separators are checked, not ranges.
    if (matches(rest.substr(0, 3), ":dd")) {
        rest.remove_prefix(3);
        if (rest.starts_with('.')) {
            size_t digits = 1;
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            if (digits == 1) return false;
            rest.remove_prefix(digits);
        }
    }
    // What is left must be exactly a zone, so any trailing text fails.
    return rest == "Z" || matches(rest, "+dd:dd") || matches(rest, "-dd:dd");
}

bool IsLanguageTag(std::string_view text) {
    size_t index = 0;
    // start <= size lets a final empty subtag be seen, so an empty text, a trailing "-" or a "--"
    // fails; after the last subtag start passes the end and the loop stops. For "en-GB", "en"
    // passes as a letters-only primary and "GB" as a later subtag.
    for (size_t start = 0; start <= text.size(); ++index) {
        size_t end = text.find('-', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view subtag = text.substr(start, end - start);
        if (subtag.empty() || subtag.size() > 8 || (index == 0 && subtag.size() < 2)) return false;
        for (char c : subtag) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            // Digits are allowed in every subtag but the first.
            if (!letter && (index == 0 || c < '0' || c > '9')) return false;
        }
        start = end + 1;
    }
    return true;
}

std::string EpubChapterName(size_t index) {
    char name[40];
    // Numbered from 1 with at least three digits: index 0 gives chapter-001.xhtml and index 999
    // gives chapter-1000.xhtml; 40 bytes hold any size_t.
    std::snprintf(name, sizeof name, "chapter-%03zu.xhtml", index + 1);
    return name;
}

std::string XmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Works byte by byte: UTF-8 sequences use only bytes above 0x7F and pass through. The
    // apostrophe is kept as it is, as every attribute written here is in double quotes.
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

std::string EpubChapterLabel(const std::string& title, size_t index) {
    // Index 0 with a blank title gives "Chapter 1".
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

std::string EpubPackageStart(const EpubBook& book) {
    std::string opf = std::string(kXmlDeclaration) +
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                      "unique-identifier=\"book-id\" xml:lang=\"" +
                      XmlEscape(book.language) +
                      "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    // The id matches unique-identifier on the package element.
    opf += "<dc:identifier id=\"book-id\">" + XmlEscape(book.identifier) + "</dc:identifier>\n";
    // A blank title becomes "Untitled" here, while the contents page falls back to "Contents".
    std::string title = HasVisibleCharacter(book.title) ? book.title : "Untitled";
    opf += "<dc:title id=\"title\">" + XmlEscape(title) + "</dc:title>\n";
    opf += "<meta refines=\"#title\" property=\"title-type\">main</meta>\n";
    if (HasVisibleCharacter(book.subtitle)) {
        opf += "<dc:title id=\"subtitle\">" + XmlEscape(book.subtitle) + "</dc:title>\n";
        opf += "<meta refines=\"#subtitle\" property=\"title-type\">subtitle</meta>\n";
    }
    opf += "<dc:language>" + XmlEscape(book.language) + "</dc:language>\n";
    for (const std::string& creator : book.creators) {
        opf += "<dc:creator>" + XmlEscape(creator) + "</dc:creator>\n";
    }
    const std::pair<const char*, const std::string*> details[] = {
        {"publisher", &book.publisher},
        {"date", &book.date},
        {"description", &book.description},
        {"rights", &book.rights}};
    // Details are skipped only when empty, unlike titles, so a value of spaces alone is still
    // written.
    for (const auto& [element, value] : details) {
        if (value->empty()) continue;
        opf += std::string("<dc:") + element + ">" + XmlEscape(*value) + "</dc:" + element + ">\n";
    }
    opf += "<meta property=\"dcterms:modified\">" + book.modified + "</meta>\n";
    // Older reading systems find the cover only through this EPUB 2 entry.
    if (!book.coverHref.empty()) {
        opf += std::string("<meta name=\"cover\" content=\"") + kEpubCoverId + "\"/>\n";
    }
    // The manifest is left open: nav and style come first, then the caller's chapter and resource
    // items.
    opf += "</metadata>\n<manifest>\n";
    opf += std::string("<item id=\"nav\" href=\"") + kEpubNavName +
           "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    opf += std::string("<item id=\"style\" href=\"") + kEpubStyleName +
           "\" media-type=\"text/css\"/>\n";
    return opf;
}

std::string EpubPackageChapterItem(size_t index) {
    // The id chapter-N, with N = index + 1, is what EpubPackageChapterRef points the spine at.
    return "<item id=\"chapter-" + std::to_string(index + 1) + "\" href=\"" +
           EpubChapterName(index) + "\" media-type=\"application/xhtml+xml\"/>\n";
}

std::string EpubPackageResourceItem(const EpubResource& resource) {
    std::string item = "<item id=\"" + XmlEscape(resource.id) + "\" href=\"" +
                       XmlEscape(resource.href) + "\" media-type=\"" +
                       XmlEscape(resource.mediaType) + "\"";
    if (!resource.properties.empty()) {
        item += " properties=\"" + XmlEscape(resource.properties) + "\"";
    }
    return item + "/>\n";
}

// Closes the manifest and starts the spine with the contents page, so reading begins there.
std::string EpubPackageSpineStart() { return "</manifest>\n<spine>\n<itemref idref=\"nav\"/>\n"; }

std::string EpubPackageChapterRef(size_t index) {
    return "<itemref idref=\"chapter-" + std::to_string(index + 1) + "\"/>\n";
}

std::string EpubPackageEnd() { return "</spine>\n</package>\n"; }

std::string EpubNavStart(const EpubBook& book, size_t chapterCount) {
    std::string nav = HtmlStart(book, NavTitle(book), "menu");
    if (HasVisibleCharacter(book.title)) {
        nav += "<h1 class=\"book-title\">" + XmlEscape(book.title) + "</h1>\n";
    }
    if (HasVisibleCharacter(book.subtitle)) {
        nav += "<p class=\"subtitle\">" + XmlEscape(book.subtitle) + "</p>\n";
    }
    if (!book.musicHref.empty()) nav += AudioElement(book.musicHref, "The book's music.");
    // The instruction appears only when there is a chapter to click.
    if (book.showInstruction && chapterCount > 0) {
        nav += "<p class=\"instruction\">Click on any chapter.</p>\n";
    }
    // Left open for EpubNavEntry items; EpubNavEnd closes the list.
    return nav + "<nav epub:type=\"toc\" id=\"toc\">\n<ol>\n";
}

std::string EpubNavEntry(const std::string& title, size_t index) {
    return "<li><a href=\"" + EpubChapterName(index) + "\">" +
           XmlEscape(EpubChapterLabel(title, index)) + "</a></li>\n";
}

std::string EpubNavEnd(const EpubBook& book, size_t chapterCount) {
    std::string end;
    // A table of contents needs an entry; a book without chapters has only this page.
    if (chapterCount == 0) {
        end += std::string("<li><a href=\"") + kEpubNavName + "\">" + XmlEscape(NavTitle(book)) +
               "</a></li>\n";
    }
    return end + "</ol>\n</nav>\n</body>\n</html>\n";
}

std::string EpubChapterStart(const EpubBook& book, const EpubChapter& chapter, size_t index) {
    // The page title uses the label, so even a blank title names the page, while the heading below
    // appears only for a visible title.
    std::string page = HtmlStart(book, EpubChapterLabel(chapter.title, index), "chapter");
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
    // The style sheet keeps a line's spaces and gives an empty line its height.
    return page + "<div class=\"text\">\n";
}

std::string EpubTextLine(std::string_view utf8Line) {
    // An empty line still gives a paragraph, so line count is kept.
    return "<p class=\"line\">" + XmlEscape(utf8Line) + "</p>\n";
}

std::string EpubChapterEnd() { return "</div>\n</section>\n</body>\n</html>\n"; }

std::string EpubStyleSheet(const EpubBook& book) {
    std::string css = "body {";
    // Each colour is written only when set; with neither, body gets an empty rule.
    if (!book.windowColour.empty()) css += " background-color: " + book.windowColour + ";";
    if (!book.textColour.empty()) css += " color: " + book.textColour + ";";
    // Zero margins let each p.line sit directly under the last, as lines of one text rather than
    // spaced paragraphs.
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
