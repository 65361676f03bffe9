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
    std::string title;               // as the chapter list shows it; may be empty
    std::vector<std::string> lines;  // the text's lines, without line ends
    std::string pictureHref;         // empty: no picture
    std::string soundHref;           // empty: no sound
    std::string soundType;
};

// Everything the package, navigation, chapter and style documents say. Strings are UTF-8;
// colours are CSS "#rrggbb" or empty for "as the reading system likes".
struct EpubBook {
    std::string identifier;  // "urn:uuid:..."
    std::string language;    // a BCP 47 tag
    std::string modified;    // "CCYY-MM-DDThh:mm:ssZ"
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    bool showInstruction = false;
    std::string coverHref;  // the background picture; empty: none
    std::string musicHref;  // empty: none
    std::string musicType;
    std::vector<EpubChapter> chapters;
    std::vector<EpubResource> resources;  // pictures and sounds, cover and music included
};

// Names of the written documents inside the package directory.
inline constexpr char kEpubPackageDirectory[] = "OEBPS";
inline constexpr char kEpubNavName[] = "nav.xhtml";
inline constexpr char kEpubStyleName[] = "style.css";
// "chapter-001.xhtml" for index 0; more digits past 999.
std::string EpubChapterName(size_t index);

// '&', '<', '>' and '"' as references; the rest as it is.
std::string XmlEscape(std::string_view utf8);

std::string EpubContainerDocument();
std::string EpubPackageDocument(const EpubBook& book);
// The contents page, first in reading order: title, subtitle, music, the instruction line
// when the book shows it, and the chapter titles as the table of contents.
std::string EpubNavDocument(const EpubBook& book);
std::string EpubChapterDocument(const EpubBook& book, size_t index);
std::string EpubStyleSheet(const EpubBook& book);

// The title a page and its link get: the chapter's own, or "Chapter N" when it has no
// visible character (a link needs text).
std::string EpubChapterLabel(const EpubBook& book, size_t index);

}  // namespace quire
