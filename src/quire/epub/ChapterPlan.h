#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quire/epub/XhtmlFlattening.h"
#include "runtime/Status.h"

namespace quire {

class EpubArchive;
struct EpubPackage;
class ImportReport;

// The chapters an EPUB's reading order makes, decided from one reading of its pages that keeps
// what the decisions need (where the table of contents points, headings, pictures, sounds,
// whether the text fits Windows-1252) and none of the text, so that memory follows the largest
// page and not the book. The text is read again, a page at a time, when the chapters are
// written (ForEachPart). The rules are those of ImportEpub: chapters follow the reading order,
// split where the table of contents points into a page, titled from it; a page of pictures is a
// chapter of its own unless it is the cover; without a table of contents that names text, a
// page that opens with a heading opens a chapter.
class ChapterPlan {
public:
    struct Chapter {
        std::string title;    // UTF-8, as the EPUB gives it
        std::string source;   // the page it starts on
        std::string picture;  // the archive path of its first picture, or empty
        int pictures = 0;     // how many its parts show
        std::string sound;    // the archive path of its first sound, or empty
        int sounds = 0;
        std::map<std::string, int> lost;  // what plain text could not hold: "table" -> how many
        // The first character of its text (its pictures' alternative texts and every paragraph,
        // a heading the title repeats included) that Windows-1252 cannot hold, if any.
        std::optional<char32_t> unfitting;
    };

    // What becomes of one part (FlatSegment) of a planned page.
    struct Part {
        int chapter =
            -1;  // the chapter its text goes into, 0-based; -1: none (a cover, a title page)
        // Its pictures' alternative texts open the chapter, as paragraphs, before its own.
        bool pictureTexts = false;
        size_t blocks = 0;  // as first read, to tell a page that reads differently again
    };

    // Reads every page of the reading order once; what is left out goes to report. Reading
    // stops after a page whose text alone makes its chapter larger than the reader shows
    // (stoppedEarly()).
    void Read(const EpubArchive& archive, const EpubPackage& package, ImportReport* report);

    const std::vector<Chapter>& chapters() const { return chapters_; }
    // The first picture page before any chapter when the package names no cover: the cover.
    const std::string& coverCandidate() const { return coverCandidate_; }
    // The first sound on the contents page: the book's music.
    const std::string& musicPath() const { return musicPath_; }
    // The page reading stopped at, or empty.
    const std::string& stoppedEarly() const { return stoppedEarly_; }

    // Reads the planned pages again in reading order and hands each part that goes into a
    // chapter to visit, flattened as the first time (visit may take its text away); chapters
    // come in order. Stops at the first failing visit and returns its status; fails when a
    // page cannot be read again or reads differently (the EPUB changed in between).
    using PartVisitor = std::function<Status(const Part& part, FlatSegment& segment)>;
    Status ForEachPart(const EpubArchive& archive, const PartVisitor& visit) const;

private:
    struct Page {
        std::string path;
        std::set<std::string> anchors;  // where the table of contents points into it
        std::vector<Part> parts;
    };

    std::vector<Chapter> chapters_;
    std::vector<Page> pages_;
    std::string coverCandidate_;
    std::string musicPath_;
    std::string stoppedEarly_;
};

}  // namespace quire
