#pragma once

#include <iosfwd>
#include <string>

#include "runtime/Status.h"

namespace quire {

struct ImportOptions {
    // The program that turns PNG, JPEG and GIF pictures into BMP. Empty: "quire-picture"
    // that comes with quire; none: pictures are left out (and listed).
    std::string pictureTool;
    // Every picture converted to BMP, for books that must open in readers that show only
    // bitmaps; otherwise PNG, JPEG and GIF are kept as they are.
    bool bmp = false;
};

// `quire import`: turns the EPUB (2 or 3) at epubPath into a manifest at manifestPath that
// `quire make` builds, with its texts, pictures and sounds in a new directory beside it,
// named after the manifest ("book.toml": "book-items/"), which must not exist yet or be empty.
// Chapters follow the reading order, split where the table of contents points into a page,
// titled from the table of contents; a page that is pictures is a chapter of its own (its
// pictures' alternative text its text), except the cover: a page before the first chapter
// without text is taken as the cover when the package names none. The navigation document
// and an EPUB 2 guide's contents page are no chapters. Text is flattened to paragraphs with a
// blank line between them (lines written by `quire export` come back exactly) and written in
// UTF-8: with only characters Windows-1252 can hold when every text fits it (typographic
// stand-ins allowed), otherwise as it is, for a Unicode book (`encoding = "unicode"`, one report
// line saying so). The first picture of a chapter becomes its
// picture (PNG, JPEG and GIF as they are, others as BMP), the first sound its sound, the cover
// the background, the contents page's sound the music. What was carried over and what was
// not is reported on messages and in import-report.txt in that directory (ImportReport).
Status ImportEpub(const std::string& epubPath, const std::string& manifestPath,
                  const ImportOptions& options, std::ostream& messages);

// The items directory for a manifest path: "dir/book.toml" -> "dir/book-items".
std::string ImportItemsDirectory(const std::string& manifestPath);

}  // namespace quire
