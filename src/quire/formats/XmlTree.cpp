/*
 * Reads package documents from outside bytes with libxml2 and looks things up in the tree by local
 * name, whatever the prefix. Parse hands the libxml2 document to an XmlTree that frees it when
 * destroyed, so node pointers from root() and from the helpers are valid only while that XmlTree
 * lives. Text gathering and element search both stop at 256 levels of nesting. ResolveHref and
 * DirectoryOf work on plain strings and turn an href found in one file into a path in the same
 * archive.
 */
#include "quire/formats/XmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <vector>

#include "quire/epub/XhtmlEntities.h"

namespace quire {

namespace {

constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// RECOVER lets the HTML reader build a tree from broken markup, and NOIMPLIED keeps it from adding
// html and body elements the bytes do not have.
constexpr int kHtmlOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                             HTML_PARSE_RECOVER | HTML_PARSE_NOIMPLIED;

// Outside bytes may be larger than an int can count; such a document is not parsed.
constexpr size_t kMaxDocumentBytes = size_t(64) << 20;

// Appends the text of node and of each following sibling, descending into elements; comments and
// processing instructions add nothing, and content below 256 element levels is dropped.
void AppendText(const xmlNode* node, std::string& out, int depth = 0) {
    if (depth > 256) return;  // text nested deeper than any real page is left out
    for (const xmlNode* child = node; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            out += EntityReferenceText(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            AppendText(child->children, out, depth + 1);
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b" becomes "a b"; a "%" without two hex digits after it, as in "50%", is copied as is.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

XmlTree::~XmlTree() {
    if (doc_) xmlFreeDoc(doc_);
}

// Checked before the int casts below: 64 MiB is 67,108,864 bytes, well within an int.
std::unique_ptr<XmlTree> XmlTree::Parse(std::string_view bytes, bool htmlFallback) {
    if (bytes.size() > kMaxDocumentBytes) return nullptr;
    xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kXmlOptions);
    // HTML is tried only when the XML reader returned no document.
    if (!doc && htmlFallback) {
        doc = htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kHtmlOptions);
    }
    if (!doc) return nullptr;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return std::unique_ptr<XmlTree>(new XmlTree(doc));
}

xmlNode* XmlTree::root() const { return xmlDocGetRootElement(doc_); }

std::string_view LocalName(const xmlNode* node) {
    if (!node || !node->name) return {};
    return reinterpret_cast<const char*>(node->name);
}

bool IsElement(const xmlNode* node, std::string_view localName) {
    return node && node->type == XML_ELEMENT_NODE &&
           (localName.empty() || LocalName(node) == localName);
}

// The first attribute whose name after its last ":" equals localName wins; no match and an empty
// value both give "".
std::string Attribute(const xmlNode* node, std::string_view localName) {
    if (!node || node->type != XML_ELEMENT_NODE) return {};
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (!attribute->name) continue;
        std::string_view name = reinterpret_cast<const char*>(attribute->name);
        // The HTML parser keeps a prefix as part of the name ("epub:type", "xlink:href").
        size_t colon = name.rfind(':');
        if (colon != std::string_view::npos) name = name.substr(colon + 1);
        if (name != localName) continue;
        std::string value;
        AppendText(attribute->children, value);
        return value;
    }
    return {};
}

// space is set only once some text is out and is emitted only before the next character, so "  a
// \n b  " gives "a b".
std::string CollapsedText(const xmlNode* node) {
    std::string raw;
    if (node) AppendText(node->children, raw);
    std::string out;
    bool space = false;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
        } else {
            if (space) out += ' ';
            space = false;
            out += c;
        }
    }
    return out;
}

namespace {

// Outside documents can nest without end (the HTML parser allows more than the XML one); a
// search goes no deeper than this.
constexpr int kMaxSearchDepth = 256;

// Pre-order: node is tested before its element children, first child first; anything deeper than
// kMaxSearchDepth levels is not searched.
xmlNode* FindElementAtDepth(xmlNode* node, std::string_view localName, int depth) {
    if (!node || depth > kMaxSearchDepth) return nullptr;
    if (IsElement(node, localName)) return node;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (xmlNode* found = FindElementAtDepth(child, localName, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

xmlNode* FindElement(xmlNode* node, std::string_view localName) {
    return FindElementAtDepth(node, localName, 0);
}

bool HasToken(std::string_view list, std::string_view token) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == token) return true;
        start = end + 1;
    }
    return false;
}

std::string DirectoryOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

PackageHref ResolveHref(std::string_view base, std::string_view href) {
    PackageHref result;
    size_t hash = href.find('#');
    if (hash != std::string_view::npos) {
        result.fragment = PercentDecoded(href.substr(hash + 1));
        href = href.substr(0, hash);
    }
    size_t query = href.find('?');
    if (query != std::string_view::npos) href = href.substr(0, query);
    // A scheme ("http:", "data:") points outside the package.
    size_t colon = href.find(':');
    // A ":" before any "/" marks a scheme, so "mailto:x" gives an empty path, while "a/b:c" stays
    // relative.
    if (colon != std::string_view::npos && href.find('/') > colon) return result;
    std::string joined = href.starts_with("/") ? PercentDecoded(href.substr(1))
                                               : std::string(base) + PercentDecoded(href);
    std::vector<std::string> parts;
    size_t start = 0;
    // For base "OEBPS/text/" and href "../img/a%20b.png#n", the parts OEBPS, text, .., img and "a
    // b.png" become "OEBPS/img/a b.png", with fragment "n". A ".." with nothing to remove is
    // dropped, and empty or "." parts vanish.
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string part = joined.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) result.path += (i ? "/" : "") + parts[i];
    return result;
}

}  // namespace quire
