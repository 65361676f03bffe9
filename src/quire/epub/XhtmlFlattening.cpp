#include "quire/epub/XhtmlFlattening.h"

#include <libxml/tree.h>

#include <array>

#include "quire/epub/XhtmlEntities.h"
#include "quire/formats/XmlTree.h"

namespace quire {

namespace {

constexpr std::array<std::string_view, 30> kBlockElements = {
    "p",       "div",     "h1",     "h2",     "h3",      "h4",         "h5",         "h6",
    "li",      "ul",      "ol",     "dl",     "dt",      "dd",         "blockquote", "section",
    "article", "aside",   "header", "footer", "figure",  "figcaption", "table",      "tr",
    "hr",      "address", "main",   "body",   "caption", "center"};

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

// Deeper nesting than this is no text anyone wrote by hand; it is left out, which also keeps
// the walk's recursion bounded whatever the parser allows.
constexpr int kMaxDepth = 200;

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
    explicit Flattener(const std::set<std::string>& anchors) : anchors_(anchors) {
        segments_.emplace_back();
    }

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

    std::vector<FlatSegment> Finish() {
        EndBlock();
        return std::move(segments_);
    }

private:
    FlatSegment& Current() { return segments_.back(); }

    void AddText(std::string_view text) {
        for (char c : text) {
            if (IsWhitespace(c)) {
                pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
                continue;
            }
            if (!lines_.empty()) EndLines();
            if (pendingSpace_) paragraph_ += ' ';
            pendingSpace_ = false;
            paragraph_ += c;
        }
    }

    void EndParagraph() {
        while (!paragraph_.empty() && IsWhitespace(paragraph_.back())) paragraph_.pop_back();
        if (!paragraph_.empty()) Current().blocks.push_back({paragraph_, heading_, false});
        paragraph_.clear();
        pendingSpace_ = false;
    }

    void EndLines() {
        if (lines_.empty()) return;
        std::string text;
        for (size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
        Current().blocks.push_back({text, false, true});
        lines_.clear();
    }

    void EndBlock() {
        EndParagraph();
        EndLines();
    }

    void VisitElement(const xmlNode* node) {
        if (depth_ > kMaxDepth) return;
        ++depth_;
        VisitElementAtDepth(node);
        --depth_;
    }

    void VisitElementAtDepth(const xmlNode* node) {
        std::string_view name = LocalName(node);
        std::string id = Attribute(node, "id");
        if (!id.empty() && anchors_.count(id)) {
            EndBlock();
            segments_.emplace_back();
            Current().anchor = id;
        }
        if (OneOf(name, kSkipped)) return;
        std::string type = Attribute(node, "type");
        if (name == "nav" &&
            (HasToken(type, "toc") || HasToken(type, "landmarks") || HasToken(type, "page-list"))) {
            return;
        }
        if (name == "img") {
            if (std::string src = Attribute(node, "src"); !src.empty()) {
                Current().pictures.push_back(src);
            }
            return;
        }
        if (name == "svg") {
            const xmlNode* image = FindElement(const_cast<xmlNode*>(node), "image");
            std::string href = image ? Attribute(image, "href") : "";
            if (href.empty()) {
                Current().lost["drawing"]++;
            } else {
                Current().pictures.push_back(href);
            }
            return;
        }
        if (name == "audio") {
            std::string src = Attribute(node, "src");
            const xmlNode* source = FindElement(node->children, "source");
            if (src.empty() && source) src = Attribute(source, "src");
            if (!src.empty()) Current().sounds.push_back(src);
            return;
        }
        if (name == "video" || name == "object" || name == "embed" || name == "iframe") {
            Current().lost["video or embedded object"]++;
            return;
        }
        if (name == "br") {
            while (!paragraph_.empty() && paragraph_.back() == ' ') paragraph_.pop_back();
            if (!paragraph_.empty()) paragraph_ += '\n';
            pendingSpace_ = false;
            return;
        }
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
            if (!text.empty()) Current().blocks.push_back({text, false, true});
            return;
        }
        if (name == "table") Current().lost["table"]++;
        if (name == "math") Current().lost["formula"]++;
        if (HasToken(type, "footnote") || HasToken(type, "endnote") || HasToken(type, "rearnote")) {
            Current().lost["footnote"]++;
        }
        if (name == "td" || name == "th") {
            pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
            Visit(node->children);
            pendingSpace_ = !paragraph_.empty() && paragraph_.back() != '\n';
            return;
        }
        bool block = OneOf(name, kBlockElements);
        bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        if (!block) {
            Visit(node->children);
            return;
        }
        EndBlock();
        bool outerHeading = heading_;
        heading_ = heading_ || heading;
        Visit(node->children);
        EndParagraph();
        heading_ = outerHeading;
    }

    const std::set<std::string>& anchors_;
    std::vector<FlatSegment> segments_;
    std::string paragraph_;
    bool pendingSpace_ = false;
    bool heading_ = false;
    std::vector<std::string> lines_;
    int depth_ = 0;
};

}  // namespace

std::vector<FlatSegment> FlattenXhtml(std::string_view bytes,
                                      const std::set<std::string>& anchors) {
    auto tree = XmlTree::Parse(bytes, /*htmlFallback=*/true);
    if (!tree) return {};
    Flattener flattener(anchors);
    flattener.Visit(tree->root());
    return flattener.Finish();
}

}  // namespace quire
