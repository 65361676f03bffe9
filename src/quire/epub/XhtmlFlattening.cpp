/*
 * Turns an XHTML chapter into FlatSegments of plain paragraphs, pictures and sounds. FlattenXhtml
 * parses the page and hands its root to a Flattener, whose Visit and VisitElementAtDepth walk the
 * tree in document order. Text builds up in paragraph_ with whitespace collapsed, and block
 * elements close it into a block of the current segment. Verse lines and kept-line paragraphs
 * gather until they are joined into one block. An element whose id is in anchors starts a new
 * segment; content with no plain-text form is counted in the segment's lost map, and Finish
 * flushes whatever is pending.
 */
#include "quire/epub/XhtmlFlattening.h"

#include <libxml/tree.h>

#include <array>
#include <initializer_list>

#include "quire/epub/XhtmlEntities.h"
#include "quire/formats/XmlTree.h"

namespace quire {

namespace {

// Elements that close the open paragraph before and after their content; any other element is read
// inline.
constexpr std::array<std::string_view, 30> kBlockElements = {
    "p",       "div",     "h1",     "h2",     "h3",      "h4",         "h5",         "h6",
    "li",      "ul",      "ol",     "dl",     "dt",      "dd",         "blockquote", "section",
    "article", "aside",   "header", "footer", "figure",  "figcaption", "table",      "tr",
    "hr",      "address", "main",   "body",   "caption", "center"};

// Elements whose content is never shown text; neither the walk nor RawText enters them.
constexpr std::array<std::string_view, 6> kSkipped = {"head",     "script", "style",
                                                      "template", "title",  "noscript"};

template <size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view candidate : names) {
        if (candidate == name) return true;
    }
    return false;
}

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool HasAnyToken(std::string_view list, std::initializer_list<std::string_view> tokens) {
    for (std::string_view token : tokens) {
        if (HasToken(list, token)) return true;
    }
    return false;
}

// A list item's number as its list counts: decimal, or "a"/"A" letters, or "i"/"I" roman.
std::string ListNumber(long number, std::string_view style) {
    // Letters count in bijective base 26: 26 is "z"; 27 is "aa" ((27-1)%26 gives a, then 26/26 is
    // 1, another a); 28 is "ab".
    if (number > 0 && (style == "a" || style == "A")) {
        std::string letters;
        for (long n = number; n > 0; n = (n - 1) / 26)
            letters.insert(letters.begin(), char('a' + (n - 1) % 26));
        if (style == "A") {
            for (char& c : letters) c = char(c - 'a' + 'A');
        }
        return letters;
    }
    // Roman numerals cover only 1 to 3999; 1994 gives m, cm, xc, iv, that is "mcmxciv". Zero,
    // negative numbers and any other style fall through to decimal.
    if (number > 0 && number < 4000 && (style == "i" || style == "I")) {
        static const std::pair<int, const char*> kRoman[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        std::string roman;
        long n = number;
        for (const auto& [value, digits] : kRoman) {
            for (; n >= value; n -= value) roman += digits;
        }
        if (style == "I") {
            for (char& c : roman) c = char(c - 'a' + 'A');
        }
        return roman;
    }
    return std::to_string(number);
}

// An attribute as a whole number; fallback when it is missing or not one.
long NumberAttribute(const xmlNode* node, std::string_view name, long fallback) {
    std::string text = Attribute(node, name);
    // At most nine characters, so the digits cannot overflow a long. A lone "-", a "+" or any
    // other non-digit gives fallback.
    if (text.empty() || text.size() > 9) return fallback;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return fallback;
    long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return fallback;
        value = value * 10 + (text[at] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// Counts direct li children only; the result is the first number of a reversed list that has no
// start.
size_t CountItems(const xmlNode* list) {
    size_t count = 0;
    for (const xmlNode* child = list->children; child; child = child->next)
        count += IsElement(child, "li");
    return count;
}

// Deeper nesting than this is no text anyone wrote by hand; it is left out, which also keeps
// the walk's recursion bounded whatever the parser allows.
constexpr int kMaxDepth = 200;

// Unlike AddText, keeps whitespace as written and turns br into a line break, for pre and
// kept-line paragraphs. Skipped elements are dropped, and nesting past kMaxDepth is cut off.
void RawText(const xmlNode* node, std::string& out, int depth = 0) {
    if (depth > kMaxDepth) return;
    for (const xmlNode* child = node; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            out += EntityReferenceText(child);
        } else if (IsElement(child, "br")) {
            out += '\n';
        } else if (child->type == XML_ELEMENT_NODE && !OneOf(LocalName(child), kSkipped)) {
            RawText(child->children, out, depth + 1);
        }
    }
}

class Flattener {
public:
    // The first segment has no anchor and takes everything before the first anchored element.
    // anchors is held by reference, so it must outlive the Flattener.
    explicit Flattener(const std::set<std::string>& anchors) : anchors_(anchors) {
        segments_.emplace_back();
    }

    // Comments, processing instructions and other node types add nothing.
    void Visit(const xmlNode* node) {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content) AddText(reinterpret_cast<const char*>(node->content));
            } else if (node->type == XML_ENTITY_REF_NODE) {
                AddText(EntityReferenceText(node));
            } else if (node->type == XML_ELEMENT_NODE) {
                VisitElement(node);
            }
        }
    }

    // Flushes the pending paragraph and lines into the last segment, then moves the segments out,
    // so Finish is meant to be called once.
    std::vector<FlatSegment> Finish() {
        EndBlock();
        return std::move(segments_);
    }

private:
    FlatSegment& Current() { return segments_.back(); }

    void AddText(std::string_view text) {
        for (char c : text) {
            if (IsWhitespace(c)) {
                // Whitespace only sets pendingSpace_, and never at a paragraph's start or right
                // after a line break, so each run of whitespace becomes at most one space.
                pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
                continue;
            }
            // Visible text that follows kept-line paragraphs first closes them into their block.
            if (!lines_.empty()) EndLines();
            // The list number goes before the item's first visible character: in an ol starting at
            // 3, "<li> Hello  world</li>" gives "3. Hello world".
            if (!marker_.empty() && paragraph_.empty()) {
                paragraph_ = marker_;
                pendingSpace_ = true;
                marker_.clear();
            }
            if (pendingSpace_) paragraph_ += ' ';
            pendingSpace_ = false;
            paragraph_ += c;
        }
    }

    void EndParagraph() {
        while (!paragraph_.empty() && IsWhitespace(paragraph_.back())) paragraph_.pop_back();
        // Empty paragraphs add no block. The heading flag is the one in force when the paragraph
        // ends.
        if (!paragraph_.empty()) Current().blocks.push_back({paragraph_, heading_, false});
        paragraph_.clear();
        pendingSpace_ = false;
    }

    void EndLines() {
        if (lines_.empty()) return;
        std::string text;
        // Consecutive kept-line paragraphs become one block joined by line breaks, with its third
        // field set as for a pre.
        for (size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
        Current().blocks.push_back({text, false, true});
        lines_.clear();
    }

    void EndBlock() {
        EndParagraph();
        EndLines();
    }

    void VisitElement(const xmlNode* node) {
        // Elements deeper than kMaxDepth are left out together with their content.
        if (depth_ > kMaxDepth) return;
        ++depth_;
        VisitElementAtDepth(node);
        --depth_;
    }

    void VisitElementAtDepth(const xmlNode* node) {
        std::string_view name = LocalName(node);
        std::string id = Attribute(node, "id");
        // The anchor check comes before every other rule. Even an element that is then skipped or
        // left out starts a new segment when its id is anchored, and whatever follows lands in
        // that segment.
        if (!id.empty() && anchors_.count(id)) {
            EndBlock();
            segments_.emplace_back();
            Current().anchor = id;
        }
        if (OneOf(name, kSkipped)) return;
        std::string type = Attribute(node, "type");
        std::string role = Attribute(node, "role");
        // The contents, landmarks and page lists of a navigation document are not read as chapter
        // text.
        if (name == "nav" &&
            (HasToken(type, "toc") || HasToken(type, "landmarks") || HasToken(type, "page-list"))) {
            return;
        }
        // The printed book's page numbers are no text of this one.
        if (HasToken(type, "pagebreak") || HasToken(role, "doc-pagebreak")) return;
        if (HasToken(type, "noteref") || HasToken(role, "doc-noteref")) {
            // A note reference is reduced to its collapsed text in brackets, and its children are
            // not visited.
            AddNoteReference(CollapsedText(node));
            return;
        }
        if (name == "switch") {
            // Every branch says the same thing in another way: the one for any reader is read.
            for (const xmlNode* child = node->children; child; child = child->next) {
                if (IsElement(child, "default")) Visit(child->children);
            }
            return;
        }
        if (name == "img") {
            // The alt text is kept only for a picture that has a src.
            if (std::string src = Attribute(node, "src"); !src.empty()) {
                Current().pictures.push_back(src);
                if (std::string alt = Collapsed(Attribute(node, "alt")); !alt.empty()) {
                    Current().pictureTexts.push_back(alt);
                }
            }
            return;
        }
        if (name == "svg") {
            // Pictures and blocks are counted before and after the drawing; if it added neither,
            // one drawing is counted as lost.
            size_t found = Current().pictures.size() + Current().blocks.size();
            VisitDrawing(node->children);
            if (Current().pictures.size() + Current().blocks.size() == found) {
                Current().lost["drawing"]++;
            }
            return;
        }
        if (name == "audio") {
            std::string src = Attribute(node, "src");
            const xmlNode* source = FindElement(node->children, "source");
            // The element's own src wins; otherwise the src of the first source element
            // FindElement finds below it is used.
            if (src.empty() && source) src = Attribute(source, "src");
            if (!src.empty()) Current().sounds.push_back(src);
            return;
        }
        if (name == "object") {
            // What an object holds is its fallback, which is what a reader without the
            // object's kind shows; without one, a picture object is its picture.
            if (HasFallback(node)) {
                Visit(node->children);
            } else if (type.starts_with("image/") && !Attribute(node, "data").empty()) {
                Current().pictures.push_back(Attribute(node, "data"));
            } else {
                Current().lost["video or embedded object"]++;
            }
            return;
        }
        if (name == "video" || name == "embed" || name == "iframe") {
            Current().lost["video or embedded object"]++;
            return;
        }
        if (name == "br") {
            LineBreak();
            return;
        }
        // A paragraph classed "line" is kept as written in lines_, to be joined with the kept-line
        // paragraphs that follow it into one block.
        if (name == "p" && HasToken(Attribute(node, "class"), "line")) {
            EndParagraph();
            std::string line;
            RawText(node->children, line);
            lines_.push_back(line);
            return;
        }
        if (name == "pre") {
            EndBlock();
            std::string text;
            RawText(node->children, text);
            if (text.starts_with("\n")) text.erase(0, 1);  // as HTML reads a pre
            while (text.ends_with("\n")) text.pop_back();
            // A pre becomes a block of its own with its line breaks kept; one with nothing left
            // adds no block.
            if (!text.empty()) Current().blocks.push_back({text, false, true});
            return;
        }
        // Tables, formulas and notes are counted as lost but do not return, so their text is still
        // read below.
        if (name == "table") Current().lost["table"]++;
        if (name == "math") Current().lost["formula"]++;
        if (HasToken(type, "footnote") || HasToken(type, "endnote") || HasToken(type, "rearnote")) {
            Current().lost["footnote"]++;
        }
        if (name == "td" || name == "th") {
            // A space is owed before and after each cell, so the text of adjacent cells does not
            // run together. tr is a block element, so each row becomes its own paragraph.
            pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
            Visit(node->children);
            pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
            return;
        }
        std::string classes = Attribute(node, "class");
        // An element is verse by class, by type or by element name. Verse elements are blocks and
        // raise verseDepth_ while their content is read.
        bool verse = HasAnyToken(classes, {"poem", "poetry", "verse", "stanza", "line-block",
                                           "linegroup"}) ||
                     HasAnyToken(type, {"z3998:poem", "z3998:verse", "z3998:song"}) ||
                     name == "poem" || name == "linegroup";
        // Only inside verse does a line element or class end with a line break, so a stanza's
        // lines stay in one paragraph separated by line breaks.
        if (verseDepth_ > 0 && (name == "line" || HasAnyToken(classes, {"line", "verse-line"}))) {
            // A line of verse keeps its own line; its stanza is the block around it.
            Visit(node->children);
            LineBreak();
            return;
        }
        if (name == "ol" || name == "ul") {
            ListCounter counter;
            counter.ordered = name == "ol";
            counter.reversed = xmlHasProp(const_cast<xmlNode*>(node),
                                          reinterpret_cast<const xmlChar*>("reversed")) != nullptr;
            counter.step = counter.reversed ? -1 : 1;
            counter.style = Attribute(node, "type");
            // A reversed list without start counts down from its item count: three items give 3, 2
            // and 1. A start attribute overrides either default.
            counter.next =
                NumberAttribute(node, "start", counter.reversed ? long(CountItems(node)) : 1);
            lists_.push_back(counter);
            Block(node, false, verse);
            lists_.pop_back();
            return;
        }
        // An li of an unordered list, or outside any list, falls through as a plain block.
        if (name == "li" && !lists_.empty() && lists_.back().ordered) {
            ListCounter& counter = lists_.back();
            // A value attribute renumbers this item and the ones after it: value 10 gives 10, then
            // 11.
            long number = NumberAttribute(node, "value", counter.next);
            counter.next = number + counter.step;
            EndBlock();
            marker_ = ListNumber(number, counter.style) + ".";
            Block(node, false, verse);
            marker_.clear();
            return;
        }
        bool block = OneOf(name, kBlockElements) || verse;
        // h1 to h6; the flag is passed down to every paragraph inside.
        bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        if (!block) {
            Visit(node->children);
            return;
        }
        Block(node, heading, verse);
    }

    void Block(const xmlNode* node, bool heading, bool verse) {
        EndBlock();
        bool outerHeading = heading_;
        // Nested blocks inherit the heading state, which is restored afterwards, so text after an
        // h2 in the same parent is not a heading.
        heading_ = heading_ || heading;
        // verse is a bool, so this adds 0 or 1.
        verseDepth_ += verse;
        Visit(node->children);
        verseDepth_ -= verse;
        EndParagraph();
        heading_ = outerHeading;
    }

    void LineBreak() {
        while (!paragraph_.empty() && paragraph_.back() == ' ') paragraph_.pop_back();
        // Trailing spaces are dropped before the break. No break is added at a paragraph's start,
        // so a leading br adds nothing.
        if (!paragraph_.empty()) paragraph_ += '\n';
        pendingSpace_ = false;
    }

    // "14", "[14]" or "(14)" as "[14]", right behind the word it belongs to.
    void AddNoteReference(std::string text) {
        while (!text.empty() && (text.front() == '[' || text.front() == '(')) text.erase(0, 1);
        while (!text.empty() && (text.back() == ']' || text.back() == ')')) text.pop_back();
        // Any run of brackets at either end is removed: "(14)" and "[[14]]" both give "[14]".
        // Nothing is added when only brackets were there.
        if (!text.empty()) AddText("[" + text + "]");
    }

    static bool HasFallback(const xmlNode* object) {
        for (const xmlNode* child = object->children; child; child = child->next) {
            // Any element other than param, or any non-blank text, counts as fallback content.
            if (child->type == XML_ELEMENT_NODE && !IsElement(child, "param")) return true;
            if (child->type == XML_TEXT_NODE && child->content) {
                for (const xmlChar* c = child->content; *c; ++c) {
                    if (!IsWhitespace(char(*c))) return true;
                }
            }
        }
        return false;
    }

    // Inside an SVG drawing: its pictures, and each text element as a paragraph. Titles,
    // descriptions and definitions are not shown text.
    void VisitDrawing(const xmlNode* node, int depth = 0) {
        // The limit counts the walk's depth plus the drawing's own nesting.
        if (depth_ + depth > kMaxDepth) return;
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            std::string_view name = LocalName(node);
            if (name == "image") {
                if (std::string href = Attribute(node, "href"); !href.empty()) {
                    Current().pictures.push_back(href);
                }
            } else if (name == "text") {
                std::string text = CollapsedText(node);
                if (text.empty()) continue;
                EndBlock();
                // Each non-empty SVG text element becomes a paragraph of its own.
                Current().blocks.push_back({text, false, false});
            } else if (name == "foreignObject") {
                // foreignObject holds XHTML, which is read by the normal walk and closed as a
                // block.
                Visit(node->children);
                EndBlock();
            } else if (name != "title" && name != "desc" && name != "defs" && name != "style" &&
                       name != "script" && name != "metadata" && name != "symbol") {
                VisitDrawing(node->children, depth + 1);
            }
        }
    }

    // Uses the same collapsing as AddText, for alt text: inner runs of whitespace become one
    // space, and leading and trailing whitespace is dropped.
    static std::string Collapsed(const std::string& text) {
        std::string out;
        bool space = false;
        for (char c : text) {
            if (IsWhitespace(c)) {
                space = !out.empty();
                continue;
            }
            if (space) out += ' ';
            space = false;
            out += c;
        }
        return out;
    }

    // One counter for each open ol or ul: next is the number the next li gets, step is its
    // direction, and style is the list's type attribute, passed to ListNumber.
    struct ListCounter {
        bool ordered = false;
        bool reversed = false;
        long next = 1;
        long step = 1;
        std::string style;
    };

    const std::set<std::string>& anchors_;
    std::vector<FlatSegment> segments_;
    std::string paragraph_;
    // A space is owed before the next visible character.
    bool pendingSpace_ = false;
    bool heading_ = false;
    std::vector<std::string> lines_;
    std::vector<ListCounter> lists_;
    std::string marker_;  // an ordered list item's number, put before its first text
    // Above zero inside verse, where line elements end with line breaks.
    int verseDepth_ = 0;
    int depth_ = 0;
};

}  // namespace

std::vector<FlatSegment> FlattenXhtml(std::string_view bytes,
                                      const std::set<std::string>& anchors) {
    auto tree = XmlTree::Parse(bytes, /*htmlFallback=*/true);
    // A page that does not parse gives no segments at all; a parsed page always gives at least the
    // first segment.
    if (!tree) return {};
    Flattener flattener(anchors);
    flattener.Visit(tree->root());
    return flattener.Finish();
}

}  // namespace quire
