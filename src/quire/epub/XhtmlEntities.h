#pragma once

#include <string>
#include <string_view>

struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)

namespace quire {

// The named character entities every XHTML 1.x page may use (the 253 of the XHTML 1.0 and 1.1
// document types: the Latin-1, symbol and special sets, apos included), known without reading
// any DTD. A page that names its DTD is parsed without it, so the parser leaves a reference
// to such an entity as a node of its own with no text; this gives its text.

// The character `name` stands for, as UTF-8; empty when it is not one of them.
std::string XhtmlEntityText(std::string_view name);
// For an entity reference node, the text of the XHTML entity it names; empty for any other
// node, or for an entity XHTML does not define (those a page declares itself are not
// expanded, so that a document cannot grow itself without bound).
std::string EntityReferenceText(const _xmlNode* node);

}  // namespace quire
