#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// A block of a page's text. UTF-8; lines inside a block end in "\n".
struct FlatBlock {
    std::string text;
    bool heading = false;  // h1 to h6
    bool exact = false;    // kept as written: preformatted text or a run of "line" paragraphs
};

// The part of a page from its start, or from an element whose id is a chapter anchor, up to
// the next anchor.
struct FlatSegment {
    std::string anchor;  // empty for the part before the first anchor
    std::vector<FlatBlock> blocks;
    std::vector<std::string> pictures;      // img src (and svg image href) as written, in order
    std::vector<std::string> pictureTexts;  // the pictures' alternative texts that are not empty
    std::vector<std::string> sounds;        // audio src (or its first source's), in order
    std::map<std::string, int> lost;        // what plain text cannot hold: "table" -> how many
};

// Turns an XHTML page into plain text blocks: block elements (p, div, headings, list items,
// table rows, ...) become blocks, whitespace runs become one space, br a line break; a "pre"
// element, and each p of class "line" (one line of text, as `quire export` writes them), keep
// their text exactly, consecutive "line" paragraphs forming one block. Scripts, styles, the
// head, navigation lists and page-break markers are left out. Items of an ordered list keep
// their numbers ("3. "), note references are bracketed ("[14]"), the text of an SVG drawing
// is read as paragraphs, an object is read as its fallback content (or as the picture it
// shows when it has none), and of an epub:switch only the default branch is read. In verse
// (a poem, verse or stanza class, or a line block) each line keeps its own line and each
// stanza is a block. Tables, footnotes, formulas and videos are counted in lost (tables and
// notes keep their text). Returns no segments when the bytes are neither XML nor HTML.
std::vector<FlatSegment> FlattenXhtml(std::string_view bytes, const std::set<std::string>& anchors);

}  // namespace quire
