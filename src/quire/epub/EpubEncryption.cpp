#include "quire/epub/EpubEncryption.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "quire/epub/EpubArchive.h"
#include "quire/formats/XmlTree.h"

namespace quire {
namespace {

constexpr char kEncryptionList[] = "META-INF/encryption.xml";
// The font obfuscation schemes: the open one of the EPUB format and the older vendor one.
constexpr std::string_view kFontObfuscation[] = {"http://www.idpf.org/2008/embedding",
                                                 "http://ns.adobe.com/pdf/enc#RC"};

// Exact, case-sensitive comparison with the two scheme URIs; any other algorithm, an empty one
// included, counts as real encryption.
bool IsFontObfuscation(std::string_view algorithm) {
    for (std::string_view scheme : kFontObfuscation) {
        if (algorithm == scheme) return true;
    }
    return false;
}

struct Encrypted {
    int count = 0;
    std::string first;  // the first encrypted file's URI as the list gives it
};

// Every EncryptedData element below node: its method's algorithm and its cipher reference.
void Collect(_xmlNode* node, Encrypted& found, int depth = 0) {
    // Nesting deeper than 64 levels is not searched, which bounds the recursion however deep the
    // list nests.
    if (depth > 64) return;
    for (_xmlNode* child = node; child != nullptr; child = child->next) {
        if (!IsElement(child)) continue;
        // The children of an EncryptedData are not searched further; other elements are descended
        // into, so the list's wrapper elements need no fixed shape.
        if (IsElement(child, "EncryptedData")) {
            const std::string algorithm =
                Attribute(FindElement(child, "EncryptionMethod"), "Algorithm");
            if (IsFontObfuscation(algorithm)) continue;
            // Only the first counted entry's URI is kept for the message; later entries only raise
            // the count.
            if (++found.count == 1)
                found.first = Attribute(FindElement(child, "CipherReference"), "URI");
            continue;
        }
        Collect(child->children, found, depth + 1);
    }
}

}  // namespace

Status CheckEpubEncryption(const EpubArchive& archive) {
    if (!archive.Has(kEncryptionList)) return Status::Ok();
    std::string bytes;
    if (Status s = archive.Read(kEncryptionList, &bytes); !s.ok()) return s;
    const std::unique_ptr<XmlTree> tree = XmlTree::Parse(bytes);
    // A list that exists but does not parse is refused rather than ignored, because it cannot show
    // that only fonts are affected.
    if (!tree) {
        return Status::Unsupported(std::string(kEncryptionList) +
                                   " cannot be read, so which of its files are encrypted is not "
                                   "known; an encrypted EPUB cannot be imported");
    }
    Encrypted found;
    Collect(tree->root(), found);
    if (found.count == 0) return Status::Ok();
    return Status::Unsupported(
        "the EPUB is encrypted (" + std::to_string(found.count) + " file" +
        (found.count == 1 ? "" : "s") + (found.first.empty() ? "" : ", among them " + found.first) +
        "): its text and pictures cannot be read without the key, so it cannot be imported");
}

}  // namespace quire
