#include "quire/epub/XhtmlEntities.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdint>

namespace quire {
namespace {

void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string XhtmlEntityText(std::string_view name) {
    // The XML library's table of HTML 4 entities is the same set: the three entity sets of
    // HTML 4.01 and apos. Names are case-sensitive there as in XHTML.
    if (name.empty() || name.size() > 16) return {};
    const std::string key(name);
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(key.c_str()));
    if (entity == nullptr) return {};
    std::string text;
    AppendUtf8(entity->value, text);
    return text;
}

std::string EntityReferenceText(const xmlNode* node) {
    if (node == nullptr || node->type != XML_ENTITY_REF_NODE || node->name == nullptr) return {};
    return XhtmlEntityText(reinterpret_cast<const char*>(node->name));
}

}  // namespace quire
