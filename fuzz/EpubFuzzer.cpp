// An EPUB as `quire import` reads it: the zip archive, container.xml, the package document,
// the navigation document or NCX, every page of the reading order flattened to text, and the
// style sheets' body colours.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubPackage.h"
#include "quire/epub/StyleColours.h"
#include "quire/epub/XhtmlFlattening.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quire::EpubArchive archive;
    if (!archive.OpenBytes(std::string(reinterpret_cast<const char*>(data), size)).ok()) return 0;
    quire::EpubPackage package;
    if (!quire::ReadEpubPackage(archive, &package).ok()) return 0;
    std::string page;
    for (const auto& [id, item] : package.items) {
        if (item.mediaType == "text/css" && archive.Read(item.path, &page, size_t(1) << 20).ok()) {
            quire::BodyColours(page);
        }
    }
    for (const std::string& id : package.spine) {
        const quire::EpubItem& item = package.items.at(id);
        if (!archive.Read(item.path, &page, size_t(1) << 20).ok()) continue;
        std::set<std::string> anchors;
        for (const quire::EpubTocEntry& entry : package.toc) {
            if (entry.path == item.path) anchors.insert(entry.fragment);
        }
        quire::FlattenXhtml(page, anchors);
    }
    return 0;
}
