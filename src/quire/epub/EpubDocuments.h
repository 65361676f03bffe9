#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// A file of the publication other than the documents written here: a picture or a sound.
// href is relative to the package document ("images/cover.png").
struct EpubResource {
    std::string id;
    std::string href;
    std::string mediaType;
    std::string properties;  // "cover-image" or empty
};

// One chapter page. Strings are UTF-8.
struct EpubChapter {
    std::string title;        // as the chapter list shows it; may be empty
    std::string pictureHref;  // empty: no picture
    std::string soundHref;    // empty: no sound
    std::string soundType;
};

// What the package, navigation, chapter and style documents say of the book as a whole.
// Strings are UTF-8; colours are CSS "#rrggbb" or empty for "as the reading system likes".
struct EpubBook {
    std::string identifier;  // "urn:uuid:..."
    std::string language;    // a BCP 47 tag
    std::string modified;    // "CCYY-MM-DDThh:mm:ssZ"
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    bool showInstruction = false;
    std::string coverHref;  // the background picture, manifest id "cover-image"; empty: none
    std::string musicHref;  // empty: none
    // The book's details as Dublin Core elements, each left out when empty. date only in the
    // W3C form (IsW3cDate), which is what EPUB wants.
    std::vector<std::string> creators;
    std::string publisher;
    std::string date;
    std::string description;
    std::string rights;
};

// Whether text is a date in the W3C form EPUB wants: CCYY, CCYY-MM, CCYY-MM-DD, or a full
// date with a time (hh:mm, :ss, a fraction) and a zone (Z or +hh:mm).
bool IsW3cDate(std::string_view text);
// Whether text is a well-formed BCP 47 language tag as far as its shape goes: a primary subtag
// of 2 to 8 letters, then subtags of 1 to 8 letters or digits, joined by "-".
bool IsLanguageTag(std::string_view text);

// Names of the written documents inside the package directory.
inline constexpr char kEpubPackageDirectory[] = "OEBPS";
inline constexpr char kEpubNavName[] = "nav.xhtml";
inline constexpr char kEpubStyleName[] = "style.css";
inline constexpr char kEpubCoverId[] = "cover-image";
// "chapter-001.xhtml" for index 0; more digits past 999.
std::string EpubChapterName(size_t index);

// '&', '<', '>' and '"' as references; the rest as it is.
std::string XmlEscape(std::string_view utf8);

std::string EpubContainerDocument();
std::string EpubStyleSheet(const EpubBook& book);

// The documents that list every chapter come in pieces, so that a book of any number of
// chapters is written without holding them: each document is its start, its entries in
// order, and its end, joined as they are.
//
// The package document: EpubPackageStart, EpubPackageChapterItem for every chapter,
// EpubPackageResourceItem for every picture and sound, EpubPackageSpineStart,
// EpubPackageChapterRef for every chapter, EpubPackageEnd.
std::string EpubPackageStart(const EpubBook& book);
std::string EpubPackageChapterItem(size_t index);
std::string EpubPackageResourceItem(const EpubResource& resource);
std::string EpubPackageSpineStart();
std::string EpubPackageChapterRef(size_t index);
std::string EpubPackageEnd();

// The contents page, first in reading order: title, subtitle, music, the instruction line when
// the book shows it and has chapters, and the chapter titles as the table of contents:
// EpubNavStart, EpubNavEntry for every chapter, EpubNavEnd.
std::string EpubNavStart(const EpubBook& book, size_t chapterCount);
std::string EpubNavEntry(const std::string& title, size_t index);
std::string EpubNavEnd(const EpubBook& book, size_t chapterCount);

// A chapter page: EpubChapterStart, EpubTextLine for every line of its text, EpubChapterEnd.
// One element per line, blank lines included, so the text comes back line for line.
std::string EpubChapterStart(const EpubBook& book, const EpubChapter& chapter, size_t index);
std::string EpubTextLine(std::string_view utf8Line);
std::string EpubChapterEnd();

// The title a page and its link get: the chapter's own, or "Chapter N" when it has no
// visible character (a link needs text).
std::string EpubChapterLabel(const std::string& title, size_t index);

}  // namespace quire
