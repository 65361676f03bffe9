/*
 * Reads an EPUB's self-description into an EpubPackage. container.xml names the package document;
 * its metadata gives titles and Dublin Core details, its manifest gives the items by id, and its
 * spine gives the reading order. The table of contents comes from the EPUB 3 navigation document
 * when that yields entries, and otherwise from the NCX that the spine's toc attribute names. Hrefs
 * are resolved against the directory of the document that holds them, and every read is capped at
 * kPackageLimit bytes. Errors come only from the container, the package document and an empty
 * spine; a table of contents that cannot be read leaves toc empty.
 */
#include "quire/epub/EpubPackage.h"

#include <libxml/tree.h>

#include "quire/epub/EpubArchive.h"
#include "quire/formats/XmlTree.h"

namespace quire {

namespace {

// Package documents, navigation and NCX are small; a bigger one is refused.
constexpr size_t kPackageLimit = size_t(16) << 20;

// All text below node as it stands, its line breaks kept, blanks around it trimmed.
std::string TrimmedText(xmlNode* node) {
    // xmlNodeGetContent returns an allocated copy of all descendant text, or null. It is freed at
    // once, and null reads as empty. Example: "  First\nSecond \n" becomes "First\nSecond".
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Matching is by namespace URI, not by prefix, so the Dublin Core namespace may be bound to any
// prefix; an element with no namespace never matches.
bool IsDublinCore(xmlNode* node) {
    return node->ns != nullptr && node->ns->href != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->ns->href)) ==
               "http://purl.org/dc/elements/1.1/";
}

// The Dublin Core details a book keeps; the rest are named for the report.
void ReadDetails(xmlNode* metadata, const std::string& uniqueId, EpubPackage* package) {
    // Each single-valued detail and the field it fills. multiLine chooses TrimmedText, which keeps
    // line breaks, over CollapsedText.
    struct Single {
        const char* name;
        std::string* value;
        bool multiLine;
    };
    const Single singles[] = {{"language", &package->language, false},
                              {"publisher", &package->publisher, false},
                              {"date", &package->date, false},
                              {"description", &package->description, true},
                              {"rights", &package->rights, true}};
    bool uniqueFound = false;
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        if (!IsElement(node) || !IsDublinCore(node)) continue;
        const std::string name(LocalName(node));
        // Titles are read by ReadMetadata, so they are neither kept nor reported here.
        if (name == "title") continue;
        if (name == "creator") {
            if (std::string text = CollapsedText(node); !text.empty()) {
                package->creators.push_back(text);
            }
            continue;
        }
        if (name == "identifier") {
            // The package's own identifier wins over one met before it.
            const bool unique = !uniqueId.empty() && Attribute(node, "id") == uniqueId;
            std::string text = CollapsedText(node);
            // An identifier with no text is neither kept nor reported.
            if (text.empty()) continue;
            // The first non-empty identifier is kept until one whose id equals unique-identifier
            // turns up; that one replaces it once, and the displaced value is reported. Example:
            // ids "isbn" then "uid" with unique-identifier "uid": the "isbn" text is kept, then
            // replaced by the "uid" text, and one dc:identifier is reported; any identifier after
            // that is reported too.
            if (package->identifier.empty() || (unique && !uniqueFound)) {
                if (!package->identifier.empty())
                    package->metadataLeftOut.push_back("dc:identifier");
                package->identifier = text;
                uniqueFound = unique;
            } else {
                package->metadataLeftOut.push_back("dc:identifier");
            }
            continue;
        }
        // Each name appears once in singles, so at most one candidate matches. A copy whose text
        // is empty leaves its field empty, so a later copy still fills the field instead of being
        // reported.
        const Single* single = nullptr;
        for (const Single& candidate : singles) {
            if (name == candidate.name) single = &candidate;
        }
        // An element a book has no place for, or a second of one it holds once.
        if (single == nullptr || !single->value->empty()) {
            package->metadataLeftOut.push_back("dc:" + name);
        } else {
            *single->value = single->multiLine ? TrimmedText(node) : CollapsedText(node);
        }
    }
}

void ReadMetadata(xmlNode* metadata, EpubPackage* package) {
    // The first pass collects the EPUB 3 title-type metas, keyed by their refines value. A title's
    // type can then be looked up as "#" plus its id, whatever order the metadata lists them in.
    std::map<std::string, std::string> titleTypes;  // "#id" -> main, subtitle, ...
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        if (IsElement(node, "meta") && Attribute(node, "property") == "title-type") {
            titleTypes[Attribute(node, "refines")] = CollapsedText(node);
        }
    }
    std::string firstTitle;
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        if (!IsElement(node, "title")) continue;
        std::string text = CollapsedText(node);
        // A title without an id looks up the bare "#". operator[] inserts an empty type for a key
        // that is missing.
        std::string type = titleTypes["#" + Attribute(node, "id")];
        // The first non-empty title is the fallback for a package with no title-type metas; the
        // first main title and the first subtitle win.
        if (firstTitle.empty()) firstTitle = text;
        if (type == "main" && package->title.empty()) package->title = text;
        if (type == "subtitle" && package->subtitle.empty()) package->subtitle = text;
    }
    if (package->title.empty()) package->title = firstTitle;
}

void ReadNavList(xmlNode* list, const std::string& base, std::vector<EpubTocEntry>* toc,
                 int depth = 0) {
    if (depth > 64) return;  // deeper contents levels are no chapters anyone reads
    for (xmlNode* item = list ? list->children : nullptr; item; item = item->next) {
        if (!IsElement(item, "li")) continue;
        for (xmlNode* child = item->children; child; child = child->next) {
            // A span without href adds no entry, but an ol beside it in the same li is still read.
            if (IsElement(child, "a") || IsElement(child, "span")) {
                std::string href = Attribute(child, "href");
                if (!href.empty()) {
                    PackageHref target = ResolveHref(base, href);
                    if (!target.path.empty()) {
                        toc->push_back({CollapsedText(child), target.path, target.fragment});
                    }
                }
            } else if (IsElement(child, "ol")) {
                // Nested lists are read where they stand, so child entries follow their parent in
                // toc.
                ReadNavList(child, base, toc, depth + 1);
            }
        }
    }
}

void ReadNav(const std::string& bytes, const std::string& path, std::vector<EpubTocEntry>* toc) {
    auto tree = XmlTree::Parse(bytes, /*htmlFallback=*/true);
    // A document that does not parse leaves toc unchanged.
    if (!tree) return;
    // The nav whose epub:type is "toc"; any nav if none says so.
    xmlNode* chosen = nullptr;
    // Depth-first search using a stack of sibling chains: each popped chain is walked, and the
    // child chain of every element is pushed. The search stops at the first nav whose type
    // attribute holds the token toc.
    std::vector<xmlNode*> pending{tree->root()};
    while (!pending.empty() && !chosen) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (IsElement(node, "nav") && HasToken(Attribute(node, "type"), "toc")) {
                chosen = node;
                break;
            }
            if (node->type == XML_ELEMENT_NODE && node->children) pending.push_back(node->children);
        }
    }
    // With no toc-typed nav, the first nav that FindElement reaches is used. Hrefs resolve against
    // the navigation document's own directory.
    if (!chosen) chosen = FindElement(tree->root(), "nav");
    if (!chosen) return;
    ReadNavList(FindElement(chosen, "ol"), DirectoryOf(path), toc);
}

void ReadNavPoints(xmlNode* parent, const std::string& base, std::vector<EpubTocEntry>* toc,
                   int depth = 0) {
    if (depth > 64) return;  // deeper contents levels are no chapters anyone reads
    for (xmlNode* point = parent ? parent->children : nullptr; point; point = point->next) {
        if (!IsElement(point, "navPoint")) continue;
        std::string title;
        PackageHref target;
        // If a navPoint has several navLabel or content children, the last of each wins.
        for (xmlNode* child = point->children; child; child = child->next) {
            if (IsElement(child, "navLabel")) title = CollapsedText(child);
            if (IsElement(child, "content")) target = ResolveHref(base, Attribute(child, "src"));
        }
        // A point with no usable src adds no entry of its own, but the recursion below still reads
        // its nested points, which follow it in toc.
        if (!target.path.empty()) toc->push_back({title, target.path, target.fragment});
        ReadNavPoints(point, base, toc, depth + 1);
    }
}

void ReadNcx(const std::string& bytes, const std::string& path, std::vector<EpubTocEntry>* toc) {
    auto tree = XmlTree::Parse(bytes);
    if (!tree) return;
    ReadNavPoints(FindElement(tree->root(), "navMap"), DirectoryOf(path), toc);
}

}  // namespace

// Linear search over the manifest in id order; returns the first item whose resolved path equals
// path, or null.
const EpubItem* EpubPackage::ItemAt(const std::string& path) const {
    for (const auto& [id, item] : items) {
        if (item.path == path) return &item;
    }
    return nullptr;
}

Status ReadEpubPackage(const EpubArchive& archive, EpubPackage* package) {
    std::string bytes;
    // Any failure to read the container, a missing container included, is reported as Corrupt with
    // the archive's message.
    if (Status s = archive.Read("META-INF/container.xml", &bytes, kPackageLimit); !s.ok()) {
        return Status::Corrupt("not an EPUB: " + s.message());
    }
    auto container = XmlTree::Parse(bytes);
    xmlNode* rootfile = container ? FindElement(container->root(), "rootfile") : nullptr;
    if (!rootfile || Attribute(rootfile, "full-path").empty()) {
        return Status::Corrupt("not an EPUB: META-INF/container.xml names no package document");
    }
    package->packagePath = ResolveHref("", Attribute(rootfile, "full-path")).path;
    // full-path is relative to the archive root, hence the empty base. A failure to read the
    // package document is returned exactly as the archive reported it.
    if (Status s = archive.Read(package->packagePath, &bytes, kPackageLimit); !s.ok()) return s;
    auto opf = XmlTree::Parse(bytes);
    if (!opf) return Status::Corrupt(package->packagePath + ": not well-formed XML");
    const std::string base = DirectoryOf(package->packagePath);
    // ReadMetadata and ReadDetails each walk the metadata element on their own: titles come from
    // the first, the other Dublin Core details from the second.
    ReadMetadata(FindElement(opf->root(), "metadata"), package);
    ReadDetails(FindElement(opf->root(), "metadata"), Attribute(opf->root(), "unique-identifier"),
                package);

    xmlNode* manifest = FindElement(opf->root(), "manifest");
    for (xmlNode* node = manifest ? manifest->children : nullptr; node; node = node->next) {
        if (!IsElement(node, "item")) continue;
        EpubItem item{Attribute(node, "id"), ResolveHref(base, Attribute(node, "href")).path,
                      Attribute(node, "media-type"), Attribute(node, "properties")};
        // Items without an id or an href are dropped. emplace keeps the first item of a repeated
        // id, while navPath and coverPath take the last item that carries the property.
        if (item.id.empty() || item.path.empty()) continue;
        if (HasToken(item.properties, "nav")) package->navPath = item.path;
        if (HasToken(item.properties, "cover-image")) package->coverPath = item.path;
        package->items.emplace(item.id, item);
    }
    xmlNode* metadata = FindElement(opf->root(), "metadata");
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        // EPUB 2 cover: a meta named "cover" whose content is a manifest id. It is used only when
        // no item has the cover-image property, and the first such meta that resolves wins.
        if (package->coverPath.empty() && IsElement(node, "meta") &&
            Attribute(node, "name") == "cover") {
            auto found = package->items.find(Attribute(node, "content"));
            if (found != package->items.end()) package->coverPath = found->second.path;
        }
    }

    xmlNode* guide = FindElement(opf->root(), "guide");
    for (xmlNode* node = guide ? guide->children : nullptr; node; node = node->next) {
        // Only the first guide reference of type toc is kept.
        if (IsElement(node, "reference") && Attribute(node, "type") == "toc" &&
            package->guideTocPath.empty()) {
            package->guideTocPath = ResolveHref(base, Attribute(node, "href")).path;
        }
    }

    xmlNode* spine = FindElement(opf->root(), "spine");
    for (xmlNode* node = spine ? spine->children : nullptr; node; node = node->next) {
        if (!IsElement(node, "itemref")) continue;
        std::string idref = Attribute(node, "idref");
        // Idrefs that name no manifest item are dropped, so every spine entry is a key of items.
        if (package->items.count(idref)) package->spine.push_back(idref);
    }
    if (package->spine.empty()) {
        return Status::Corrupt(package->packagePath + ": the spine (reading order) is empty");
    }

    // A navigation document that cannot be read is skipped without an error, and so is the NCX
    // below.
    if (!package->navPath.empty() && archive.Read(package->navPath, &bytes, kPackageLimit).ok()) {
        ReadNav(bytes, package->navPath, &package->toc);
    }
    std::string ncxId = spine ? Attribute(spine, "toc") : "";
    // The NCX is consulted only when the navigation document gave no entries. Empty ids never
    // reach items, so a spine without a toc attribute skips this step.
    if (package->toc.empty() && package->items.count(ncxId)) {
        const std::string& ncxPath = package->items.at(ncxId).path;
        if (archive.Read(ncxPath, &bytes, kPackageLimit).ok())
            ReadNcx(bytes, ncxPath, &package->toc);
    }
    return Status::Ok();
}

}  // namespace quire
