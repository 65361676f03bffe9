#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

class EpubArchive;

// One file the package document lists. path is inside the archive.
struct EpubItem {
    std::string id;
    std::string path;
    std::string mediaType;
    std::string properties;
};

// An entry of the table of contents, in reading order of the navigation (nested entries
// follow their parent).
struct EpubTocEntry {
    std::string title;  // whitespace collapsed
    std::string path;
    std::string fragment;
};

// What an EPUB 2 or 3 package says about itself: titles, files, reading order, contents.
struct EpubPackage {
    std::string packagePath;  // "OEBPS/content.opf"
    std::string title;
    std::string subtitle;
    std::map<std::string, EpubItem> items;  // by id
    std::vector<std::string> spine;         // item ids in reading order
    std::string navPath;                    // the EPUB 3 navigation document; may be empty
    std::string guideTocPath;  // the EPUB 2 guide's contents page (type "toc"); may be empty
    std::string coverPath;     // the cover picture; may be empty
    std::vector<EpubTocEntry> toc;
    // The book's details from the package's Dublin Core elements: every dc:creator in order;
    // of the others the first (the identifier the package names as its unique one, if any).
    // Whitespace collapsed, but a description's and rights' line breaks are kept (trimmed).
    std::vector<std::string> creators;
    std::string language;
    std::string publisher;
    std::string date;
    std::string identifier;
    std::string description;
    std::string rights;
    // Dublin Core elements a book has no place for ("dc:subject"), and further copies of the
    // single ones, in the order met: for the import report.
    std::vector<std::string> metadataLeftOut;

    const EpubItem* ItemAt(const std::string& path) const;
};

// Reads META-INF/container.xml, the package document it names, and the table of contents
// (the EPUB 3 navigation document, else the EPUB 2 NCX). Fails with a message when the
// archive has no usable package document or no reading order.
Status ReadEpubPackage(const EpubArchive& archive, EpubPackage* package);

}  // namespace quire
