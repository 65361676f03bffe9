#pragma once

#include <memory>
#include <string>
#include <string_view>

// libxml2's own struct names, declared ahead so this header needs none of its headers.
struct _xmlDoc;   // NOLINT(bugprone-reserved-identifier)
struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)

namespace quire {

// A parsed XML (or, as a fallback, HTML) document from outside bytes. No network, no external
// entities or DTDs are loaded, and entities are not substituted into text beyond the five
// predefined ones, so a document cannot reach files or grow without bound.
class XmlTree {
public:
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // Null when the bytes are not well-formed XML. With htmlFallback, bytes that are not XML
    // are read by the forgiving HTML parser instead (XHTML pages that use HTML's named
    // entities, or are not quite well-formed, are common).
    static std::unique_ptr<XmlTree> Parse(std::string_view bytes, bool htmlFallback = false);

    _xmlNode* root() const;

private:
    explicit XmlTree(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_;
};

// Names and attributes by local name, whatever the namespace prefix.
std::string_view LocalName(const _xmlNode* node);
bool IsElement(const _xmlNode* node, std::string_view localName = {});
std::string Attribute(const _xmlNode* node, std::string_view localName);
// All text below node, whitespace runs collapsed to one space and trimmed.
std::string CollapsedText(const _xmlNode* node);
// The first element below node (depth first, node included) called localName.
_xmlNode* FindElement(_xmlNode* node, std::string_view localName);
// Whether the space-separated token list holds token ("a b c" holds "b").
bool HasToken(std::string_view list, std::string_view token);

// An href inside a package: the target's path inside the archive, resolved against base (the
// directory of the referring file, "" or ending in "/"), percent-decoded, "." and ".."
// applied; the fragment apart. Empty path for a remote or unusable reference.
struct PackageHref {
    std::string path;
    std::string fragment;
};
PackageHref ResolveHref(std::string_view base, std::string_view href);
// "OEBPS/text/" for "OEBPS/text/a.xhtml".
std::string DirectoryOf(std::string_view path);

}  // namespace quire
