#include "quire/epub/ChapterPlan.h"

#include <string_view>

#include "container/ShownChapterSize.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubPackage.h"
#include "quire/epub/ImportReport.h"
#include "quire/formats/XmlTree.h"
#include "quire/text/Windows1252Fitting.h"

namespace quire {

namespace {

bool IsPage(const EpubItem& item) {
    return item.mediaType == "application/xhtml+xml" || item.mediaType == "text/html" ||
           item.mediaType == "application/x-dtbook+xml";
}

// A picture's alternative text titles its chapter when it is no longer than this (bytes).
constexpr size_t kLongestPictureTitle = 80;

// Whether the text of a page's part alone makes its chapter larger than the reader shows. A
// part goes whole into one chapter; every character but a heading's (the title may stand for
// one) becomes at least one byte of the chapter's text.
bool SurelyTooLarge(const FlatSegment& segment) {
    int64_t characters = 0;
    for (const FlatBlock& block : segment.blocks) {
        if (block.heading) continue;
        for (const char byte : block.text) characters += (uint8_t(byte) & 0xC0) != 0x80;
    }
    return characters > kLargestShownChapter;
}

// What the chapter decisions need of a page's part: everything but its text.
struct PartOutline {
    std::string anchor;
    size_t blocks = 0;
    bool opensWithHeading = false;  // its first block is a heading
    std::string heading;            // the text of its first heading, if any
    std::string picture;            // its first picture's archive path
    int pictures = 0;
    std::optional<std::string> pictureTitle;  // its first alternative text, when short
    size_t pictureTexts = 0;
    std::string sound;  // its first sound's archive path
    int sounds = 0;
    std::map<std::string, int> lost;
    std::optional<char32_t> unfitting;             // the first in its paragraphs
    std::optional<char32_t> pictureTextUnfitting;  // the first in its alternative texts
};

// The first character of the texts, in order, that Windows-1252 cannot hold.
template <typename Texts, typename TextOf>
std::optional<char32_t> FirstUnfitting(const Texts& texts, TextOf textOf) {
    char32_t first = 0;
    for (const auto& text : texts) {
        if (!FitsWindows1252(textOf(text), &first)) return first;
    }
    return std::nullopt;
}

PartOutline Outline(const FlatSegment& segment, const std::string& base) {
    PartOutline part;
    part.anchor = segment.anchor;
    part.blocks = segment.blocks.size();
    part.opensWithHeading = !segment.blocks.empty() && segment.blocks.front().heading;
    for (const FlatBlock& block : segment.blocks) {
        if (block.heading) {
            part.heading = block.text;
            break;
        }
    }
    part.pictures = int(segment.pictures.size());
    if (!segment.pictures.empty()) part.picture = ResolveHref(base, segment.pictures.front()).path;
    part.pictureTexts = segment.pictureTexts.size();
    if (!segment.pictureTexts.empty() &&
        segment.pictureTexts.front().size() <= kLongestPictureTitle) {
        part.pictureTitle = segment.pictureTexts.front();
    }
    part.sounds = int(segment.sounds.size());
    if (!segment.sounds.empty()) part.sound = ResolveHref(base, segment.sounds.front()).path;
    part.lost = segment.lost;
    part.unfitting = FirstUnfitting(
        segment.blocks, [](const FlatBlock& block) -> std::string_view { return block.text; });
    part.pictureTextUnfitting = FirstUnfitting(
        segment.pictureTexts, [](const std::string& text) -> std::string_view { return text; });
    return part;
}

}  // namespace

void ChapterPlan::Read(const EpubArchive& archive, const EpubPackage& package,
                       ImportReport* report) {
    // Contents entries by page, and by page and anchor, so that every entry is looked at a
    // fixed number of times whatever the size of the navigation (a book may have tens of
    // thousands of entries, most of them on one page).
    std::map<std::string, std::vector<size_t>> tocByPage;
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> tocByPlace;
    for (size_t i = 0; i < package.toc.size(); ++i) {
        tocByPage[package.toc[i].path].push_back(i);
        tocByPlace[{package.toc[i].path, package.toc[i].fragment}].push_back(i);
    }
    std::vector<bool> used(package.toc.size(), false);

    // First every page of the reading order in outline, so that it is known whether the table
    // of contents names any place with text at all; outlines[i] belongs to pages_[i].
    std::vector<std::vector<PartOutline>> outlines;
    bool tocNamesText = false;
    // A page is read once, however often the reading order names it: a few bytes of package
    // could otherwise make one large page into any number of copies.
    std::set<std::string> pagesRead;
    for (const std::string& id : package.spine) {
        const EpubItem& item = package.items.at(id);
        if (!pagesRead.insert(item.path).second) {
            report->Lost("pages the reading order names again skipped (a page is read once)",
                         item.path);
            continue;
        }
        if (!IsPage(item)) {
            report->Lost("pages of the reading order that are no XHTML left out",
                         item.path + " (" + item.mediaType + ")");
            continue;
        }
        std::string pageBytes;
        if (Status s = archive.Read(item.path, &pageBytes); !s.ok()) {
            report->Lost("pages that cannot be read left out", s.message());
            continue;
        }
        std::set<std::string> anchors;
        for (size_t index : tocByPage[item.path]) {
            if (!package.toc[index].fragment.empty()) anchors.insert(package.toc[index].fragment);
        }
        const std::vector<FlatSegment> segments = FlattenXhtml(pageBytes, anchors);
        if (segments.empty()) {
            report->Lost("pages that are neither XHTML nor HTML left out", item.path);
            continue;
        }
        const std::string base = DirectoryOf(item.path);
        // The EPUB 2 guide's contents page is navigation, as the navigation document is,
        // unless the table of contents points at places inside it (then it holds chapters too).
        if (item.path == package.navPath ||
            (item.path == package.guideTocPath && anchors.empty())) {
            // The contents page is no chapter; a sound on it is the book's music.
            for (const FlatSegment& segment : segments) {
                if (musicPath_.empty() && !segment.sounds.empty()) {
                    musicPath_ = ResolveHref(base, segment.sounds.front()).path;
                }
            }
            continue;
        }
        bool tooLarge = false;
        std::vector<PartOutline> parts;
        for (const FlatSegment& segment : segments) {
            tocNamesText = tocNamesText || (!segment.blocks.empty() &&
                                            tocByPlace.count({item.path, segment.anchor}));
            tooLarge = tooLarge || SurelyTooLarge(segment);
            parts.push_back(Outline(segment, base));
        }
        pages_.push_back({item.path, std::move(anchors), {}});
        outlines.push_back(std::move(parts));
        if (tooLarge) {
            // The chapter this part goes into is refused whatever follows (the import says
            // which chapter): no later page is planned for it.
            stoppedEarly_ = item.path;
            break;
        }
    }

    for (size_t p = 0; p < pages_.size(); ++p) {
        Page& page = pages_[p];
        bool pageHasText = false;
        for (const PartOutline& part : outlines[p]) pageHasText = pageHasText || part.blocks > 0;
        for (const PartOutline& part : outlines[p]) {
            Part& role = page.parts.emplace_back();
            role.blocks = part.blocks;
            const EpubTocEntry* entry = nullptr;
            auto place = tocByPlace.find({page.path, part.anchor});
            if (place != tocByPlace.end()) {
                // Every entry that names this place is used here: the first one titles it.
                for (size_t index : place->second) {
                    if (!used[index]) {
                        used[index] = true;
                        if (!entry) entry = &package.toc[index];
                    }
                }
                place->second.clear();
            }
            // A page that is pictures (a comic's, a fixed-layout book's) is a chapter of its
            // own, unless it is the cover: the package's cover picture, or, when the package
            // names none, the first picture page before any chapter that no entry names.
            if (!pageHasText && part.pictures > 0) {
                bool cover = package.coverPath.empty()
                                 ? chapters_.empty() && coverCandidate_.empty() && !entry
                                 : part.picture == package.coverPath;
                if (cover) {
                    if (coverCandidate_.empty()) coverCandidate_ = part.picture;
                    continue;
                }
                Chapter chapter;
                chapter.source = page.path;
                if (entry && !entry->title.empty()) {
                    chapter.title = entry->title;
                } else if (part.pictureTitle) {
                    chapter.title = *part.pictureTitle;
                } else {
                    chapter.title = "Picture " + std::to_string(chapters_.size() + 1);
                }
                chapter.unfitting = part.pictureTextUnfitting;
                chapters_.push_back(std::move(chapter));
                role.pictureTexts = true;
                entry = nullptr;  // its pictures join the chapter below
            } else if (chapters_.empty() && part.blocks == 0) {
                // A page without text before the first chapter is a title page.
                if (part.sounds > 0) {
                    report->Lost("sounds of a title page before the first chapter left out",
                                 page.path, part.sounds);
                }
                continue;
            }
            // Without a table of contents that names text, a page that opens with a heading
            // opens a chapter.
            bool opensWithHeading = !tocNamesText && part.anchor.empty() && part.opensWithHeading;
            if (entry || chapters_.empty() || opensWithHeading) {
                Chapter chapter;
                chapter.source = page.path;
                chapter.title = entry && !entry->title.empty() ? entry->title : part.heading;
                chapters_.push_back(std::move(chapter));
            }
            Chapter& chapter = chapters_.back();
            role.chapter = int(chapters_.size() - 1);
            if (!chapter.unfitting) chapter.unfitting = part.unfitting;
            if (chapter.pictures == 0) chapter.picture = part.picture;
            chapter.pictures += part.pictures;
            if (chapter.sounds == 0) chapter.sound = part.sound;
            chapter.sounds += part.sounds;
            for (const auto& [kind, count] : part.lost) chapter.lost[kind] += count;
        }
    }
    // Every entry of a place is used when the place is reached, so one left unused names no
    // place of the reading order.
    for (size_t i = 0; i < package.toc.size(); ++i) {
        const EpubTocEntry& entry = package.toc[i];
        if (!used[i] && entry.path != package.navPath && entry.path != package.guideTocPath) {
            report->Lost("contents entries that point at no page or place of the reading order",
                         "\"" + entry.title + "\" (" + entry.path +
                             (entry.fragment.empty() ? "" : "#" + entry.fragment) + ")");
        }
    }
}

Status ChapterPlan::ForEachPart(const EpubArchive& archive, const PartVisitor& visit) const {
    for (const Page& page : pages_) {
        std::string bytes;
        if (Status s = archive.Read(page.path, &bytes); !s.ok()) {
            return Status::IoError(page.path + ": cannot be read again: " + s.message());
        }
        std::vector<FlatSegment> segments = FlattenXhtml(bytes, page.anchors);
        // The page's bytes are done with before its text is written.
        std::string().swap(bytes);
        bool same = segments.size() == page.parts.size();
        for (size_t i = 0; same && i < segments.size(); ++i)
            same = segments[i].blocks.size() == page.parts[i].blocks;
        if (!same) {
            return Status::Corrupt(page.path +
                                   ": reads differently the second time (the EPUB changed "
                                   "while it was imported)");
        }
        for (size_t i = 0; i < segments.size(); ++i) {
            if (page.parts[i].chapter < 0) continue;
            if (Status s = visit(page.parts[i], segments[i]); !s.ok()) return s;
        }
    }
    return Status::Ok();
}

}  // namespace quire
