#include "quire/epub/BookImport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string_view>

#include "container/BookEncoding.h"
#include "container/ReplacingFile.h"
#include "container/ShownChapterSize.h"
#include "container/SignalCleanup.h"
#include "container/StagedDirectory.h"
#include "container/WorkDirectory.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubEncryption.h"
#include "quire/epub/EpubPackage.h"
#include "quire/epub/ImportReport.h"
#include "quire/epub/SoundKind.h"
#include "quire/epub/StyleColours.h"
#include "quire/epub/XhtmlFlattening.h"
#include "quire/formats/XmlTree.h"
#include "quire/manifest/Manifest.h"
#include "quire/manifest/ManifestFormat.h"
#include "quire/system/ChildProcess.h"
#include "quire/system/CompanionPrograms.h"
#include "quire/text/TextEncoding.h"
#include "quire/text/Windows1252Fitting.h"

namespace quire {

namespace fs = std::filesystem;

namespace {

constexpr char kReportName[] = "import-report.txt";

struct ImportedChapter {
    std::string title;
    std::vector<FlatBlock> blocks;
    std::vector<std::string> pictures;  // archive paths
    std::vector<std::string> sounds;
    std::map<std::string, int> lost;
    std::string source;  // the page it starts on, for the report
};

bool IsPage(const EpubItem& item) {
    return item.mediaType == "application/xhtml+xml" || item.mediaType == "text/html" ||
           item.mediaType == "application/x-dtbook+xml";
}

bool IsFont(const EpubItem& item) {
    const std::string& type = item.mediaType;
    return type.starts_with("font/") || type.starts_with("application/font-") ||
           type.starts_with("application/x-font") || type == "application/vnd.ms-opentype";
}

// The extension of a picture the reader shows as it is (by its first bytes), or empty.
std::string ShownAsItIs(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ".png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return ".jpg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return ".gif";
    return {};
}

// A picture's alternative text titles its chapter when it is no longer than this (bytes).
constexpr size_t kLongestPictureTitle = 80;

// Text with every run of white space (the no-break and the typographic spaces included) as
// one ASCII space, trimmed: how a heading and a title are compared.
std::string SpacesAsOne(std::string_view utf8) {
    std::string out;
    bool space = false;
    for (size_t i = 0; i < utf8.size();) {
        auto byte = [&](size_t k) { return i + k < utf8.size() ? uint8_t(utf8[i + k]) : 0; };
        size_t width = 0;
        if (byte(0) == ' ' || byte(0) == '\t' || byte(0) == '\n' || byte(0) == '\r' ||
            byte(0) == '\f') {
            width = 1;
        } else if (byte(0) == 0xC2 && (byte(1) == 0xA0 || byte(1) == 0x85)) {
            width = 2;  // U+00A0, U+0085
        } else if ((byte(0) == 0xE2 && byte(1) == 0x80 &&
                    (byte(2) <= 0x8A || byte(2) == 0xA8 || byte(2) == 0xA9 || byte(2) == 0xAF)) ||
                   (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) ||
                   (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) ||
                   (byte(0) == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80)) {
            // U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+1680
            width = 3;
        }
        if (width > 0) {
            space = !out.empty();
            i += width;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += utf8[i++];
    }
    return out;
}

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

std::string Numbered(const char* stem, size_t index, const std::string& extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03zu", stem, index + 1);
    return name + extension;
}

// The report's kind for what a page's text could not hold.
std::string LostKind(const std::string& kind) {
    if (kind == "table") return "tables flattened to plain lines";
    if (kind == "footnote") return "footnotes kept as plain paragraphs where they stand";
    if (kind == "formula") return "formulas kept as plain text";
    if (kind == "drawing") return "drawings (SVG) without text or picture left out";
    if (kind == "video or embedded object") return "videos or embedded objects left out";
    return kind + " left out";
}

class Importer {
public:
    Importer(const EpubArchive& archive, const EpubPackage& package, const ImportOptions& options,
             fs::path itemsDirectory, std::string itemsPrefix)
        : archive_(archive),
          package_(package),
          items_(std::move(itemsDirectory)),
          prefix_(std::move(itemsPrefix)),
          bmp_(options.bmp) {
        pictureTool_ = ChooseProgram(options.pictureTool, kPictureProgram);
    }

    Status Run(Manifest* manifest);
    const ImportReport& report() const { return report_; }

private:
    void ReadChapters();
    // The EPUB 2 guide's contents page is navigation, as the navigation document is, unless
    // the table of contents points at places inside it (then it holds chapters too).
    bool IsGuideContentsPage(const std::string& path, const std::set<std::string>& anchors) const {
        return path == package_.guideTocPath && anchors.empty();
    }
    // Writes the picture at an archive path into the items directory as stem plus its
    // extension: PNG, JPEG and GIF as they are (unless every picture is to be a bitmap), others
    // as BMP; the manifest path, or empty (and a report line). A picture imported once is
    // named again, not written again.
    std::string ImportPicture(const std::string& path, const std::string& stem,
                              const std::string& what);
    std::string WritePicture(const std::string& path, const std::string& stem,
                             const std::string& what);
    // Writes bytes as they are into the items directory under name: the manifest path, or
    // empty (and a report line).
    std::string WriteItem(const std::string& name, const std::string& bytes);
    std::string ImportSound(const std::string& path, const std::string& stem,
                            const std::string& what);
    std::string ChapterText(const ImportedChapter& chapter, size_t index);
    // The text as the book stores it: as it is in a Unicode book, fitted to Windows-1252
    // otherwise, what was lost going to the report.
    std::string Fitted(const std::string& text, const std::string& what);
    // Whether the book must be a Unicode book: some text of it holds a character that
    // Windows-1252 has neither in itself nor as a stand-in. Noted in the report when so.
    bool ChooseUnicode();
    // The package's Dublin Core details as the book stores them (UTF-8, nothing fitted); a
    // value the book cannot hold, and elements it has no place for, go to the report.
    BookDetails Details();

    const EpubArchive& archive_;
    const EpubPackage& package_;
    fs::path items_;
    std::string prefix_;  // items directory as the manifest names it, with a "/"
    bool bmp_;
    std::map<std::string, std::string> imported_;  // archive path -> manifest path
    std::string pictureTool_;
    bool pictureToolNoted_ = false;
    bool pictureToolStopped_ = false;  // went over its time limit once
    Status helperFault_;               // the picture tool failed, not a picture: the import does
    WorkDirectory work_;
    std::vector<ImportedChapter> chapters_;
    std::string coverCandidate_;
    std::string musicPath_;
    std::string stoppedEarly_;  // the page whose text was too large, when reading stopped there
    bool unicode_ = false;      // the book is a Unicode book: texts kept in every script
    ImportReport report_;
};

void Importer::ReadChapters() {
    // Contents entries by page, and by page and anchor, so that every entry is looked at a
    // fixed number of times whatever the size of the navigation (a book may have tens of
    // thousands of entries, most of them on one page).
    std::map<std::string, std::vector<size_t>> tocByPage;
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> tocByPlace;
    for (size_t i = 0; i < package_.toc.size(); ++i) {
        tocByPage[package_.toc[i].path].push_back(i);
        tocByPlace[{package_.toc[i].path, package_.toc[i].fragment}].push_back(i);
    }
    std::vector<bool> used(package_.toc.size(), false);

    // First every page of the reading order as text, so that it is known whether the table
    // of contents names any place with text at all.
    struct Page {
        std::string path;
        std::vector<FlatSegment> segments;
    };
    std::vector<Page> pages;
    bool tocNamesText = false;
    std::string pageBytes;
    // A page is read once, however often the reading order names it: a few bytes of package
    // could otherwise make one large page into any number of copies.
    std::set<std::string> pagesRead;
    for (const std::string& id : package_.spine) {
        const EpubItem& item = package_.items.at(id);
        if (!pagesRead.insert(item.path).second) {
            report_.Lost("pages the reading order names again skipped (a page is read once)",
                         item.path);
            continue;
        }
        if (!IsPage(item)) {
            report_.Lost("pages of the reading order that are no XHTML left out",
                         item.path + " (" + item.mediaType + ")");
            continue;
        }
        if (Status s = archive_.Read(item.path, &pageBytes); !s.ok()) {
            report_.Lost("pages that cannot be read left out", s.message());
            continue;
        }
        std::set<std::string> anchors;
        for (size_t index : tocByPage[item.path]) {
            if (!package_.toc[index].fragment.empty()) anchors.insert(package_.toc[index].fragment);
        }
        Page page{item.path, FlattenXhtml(pageBytes, anchors)};
        if (page.segments.empty()) {
            report_.Lost("pages that are neither XHTML nor HTML left out", item.path);
            continue;
        }
        const std::string base = DirectoryOf(item.path);
        if (item.path == package_.navPath || IsGuideContentsPage(item.path, anchors)) {
            // The contents page is no chapter; a sound on it is the book's music.
            for (const FlatSegment& segment : page.segments) {
                if (musicPath_.empty() && !segment.sounds.empty()) {
                    musicPath_ = ResolveHref(base, segment.sounds.front()).path;
                }
            }
            continue;
        }
        bool tooLarge = false;
        for (const FlatSegment& segment : page.segments) {
            tocNamesText = tocNamesText || (!segment.blocks.empty() &&
                                            tocByPlace.count({item.path, segment.anchor}));
            tooLarge = tooLarge || SurelyTooLarge(segment);
        }
        pages.push_back(std::move(page));
        if (tooLarge) {
            // The chapter this part goes into is refused whatever follows (Run says which
            // chapter): no later page is held for it.
            stoppedEarly_ = item.path;
            break;
        }
    }

    for (Page& page : pages) {
        const std::string base = DirectoryOf(page.path);
        bool pageHasText = false;
        for (const FlatSegment& segment : page.segments) {
            pageHasText = pageHasText || !segment.blocks.empty();
        }
        for (FlatSegment& segment : page.segments) {
            const EpubTocEntry* entry = nullptr;
            auto place = tocByPlace.find({page.path, segment.anchor});
            if (place != tocByPlace.end()) {
                // Every entry that names this place is used here: the first one titles it.
                for (size_t index : place->second) {
                    if (!used[index]) {
                        used[index] = true;
                        if (!entry) entry = &package_.toc[index];
                    }
                }
                place->second.clear();
            }
            // A page that is pictures (a comic's, a fixed-layout book's) is a chapter of its
            // own, unless it is the cover: the package's cover picture, or, when the package
            // names none, the first picture page before any chapter that no entry names.
            if (!pageHasText && !segment.pictures.empty()) {
                std::string first = ResolveHref(base, segment.pictures.front()).path;
                bool cover = package_.coverPath.empty()
                                 ? chapters_.empty() && coverCandidate_.empty() && !entry
                                 : first == package_.coverPath;
                if (cover) {
                    if (coverCandidate_.empty()) coverCandidate_ = first;
                    continue;
                }
                ImportedChapter chapter;
                chapter.source = page.path;
                if (entry && !entry->title.empty()) {
                    chapter.title = entry->title;
                } else if (!segment.pictureTexts.empty() &&
                           segment.pictureTexts.front().size() <= kLongestPictureTitle) {
                    chapter.title = segment.pictureTexts.front();
                } else {
                    chapter.title = "Picture " + std::to_string(chapters_.size() + 1);
                }
                for (const std::string& text : segment.pictureTexts) {
                    chapter.blocks.push_back({text, false, false});
                }
                chapters_.push_back(std::move(chapter));
                entry = nullptr;  // its pictures join the chapter below
            } else if (chapters_.empty() && segment.blocks.empty()) {
                // A page without text before the first chapter is a title page.
                if (!segment.sounds.empty()) {
                    report_.Lost("sounds of a title page before the first chapter left out",
                                 page.path, int(segment.sounds.size()));
                }
                continue;
            }
            // Without a table of contents that names text, a page that opens with a heading
            // opens a chapter.
            bool opensWithHeading = !tocNamesText && segment.anchor.empty() &&
                                    !segment.blocks.empty() && segment.blocks.front().heading;
            if (entry || chapters_.empty() || opensWithHeading) {
                ImportedChapter chapter;
                chapter.source = page.path;
                if (entry && !entry->title.empty()) {
                    chapter.title = entry->title;
                } else {
                    for (const FlatBlock& block : segment.blocks) {
                        if (block.heading) {
                            chapter.title = block.text;
                            break;
                        }
                    }
                }
                chapters_.push_back(std::move(chapter));
            }
            ImportedChapter& chapter = chapters_.back();
            for (FlatBlock& block : segment.blocks) chapter.blocks.push_back(std::move(block));
            for (const std::string& src : segment.pictures) {
                chapter.pictures.push_back(ResolveHref(base, src).path);
            }
            for (const std::string& src : segment.sounds) {
                chapter.sounds.push_back(ResolveHref(base, src).path);
            }
            for (const auto& [kind, count] : segment.lost) chapter.lost[kind] += count;
        }
    }
    // Every entry of a place is used when the place is reached, so one left unused names no
    // place of the reading order.
    for (size_t i = 0; i < package_.toc.size(); ++i) {
        const EpubTocEntry& entry = package_.toc[i];
        if (!used[i] && entry.path != package_.navPath && entry.path != package_.guideTocPath) {
            report_.Lost("contents entries that point at no page or place of the reading order",
                         "\"" + entry.title + "\" (" + entry.path +
                             (entry.fragment.empty() ? "" : "#" + entry.fragment) + ")");
        }
    }
}

bool Importer::ChooseUnicode() {
    char32_t first = 0;
    std::string where;
    auto lacks = [&](const std::string& text, const std::string& what) {
        if (FitsWindows1252(text, &first)) return false;
        where = what;
        return true;
    };
    bool unicode = lacks(package_.title, "the title") || lacks(package_.subtitle, "the subtitle");
    for (size_t i = 0; i < chapters_.size() && !unicode; ++i) {
        const std::string what = "chapter " + std::to_string(i + 1);
        unicode = lacks(chapters_[i].title, what + " title");
        for (const FlatBlock& block : chapters_[i].blocks) {
            if (unicode || (unicode = lacks(block.text, what + " text"))) break;
        }
    }
    if (unicode) {
        report_.Note(
            "A Unicode book: its text holds characters that Windows-1252 cannot hold "
            "(the first, " +
            DescribeCodePoint(first) + ", in " + where +
            "), so every script is kept as it is; readers older than Unicode books "
            "show such a book's text wrong.");
    }
    return unicode;
}

std::string Importer::Fitted(const std::string& text, const std::string& what) {
    if (unicode_) return BookTextToUtf8(text, BookEncoding::kUnicode);
    std::map<char32_t, int> replaced;
    std::string fitted = FitToWindows1252(text, &replaced);
    if (!replaced.empty()) {
        int total = 0;
        std::string examples;
        for (const auto& [code, count] : replaced) {
            total += count;
            if (examples.size() < 60) {
                examples += (examples.empty() ? "" : ", ") +
                            (code == 0xFFFD ? std::string("bytes that are not UTF-8")
                                            : DescribeCodePoint(code));
            }
        }
        report_.Lost("characters that Windows-1252 cannot hold replaced by \"?\"",
                     what + ": " + std::to_string(total) + " (" + examples + ")", total);
    }
    return fitted;
}

std::string Importer::ChapterText(const ImportedChapter& chapter, size_t index) {
    std::vector<const FlatBlock*> blocks;
    for (const FlatBlock& block : chapter.blocks) blocks.push_back(&block);
    // The page's own heading repeats the title the reader shows already.
    if (!blocks.empty() && blocks.front()->heading &&
        SpacesAsOne(blocks.front()->text) == SpacesAsOne(chapter.title)) {
        blocks.erase(blocks.begin());
    }
    std::string text;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) text += "\n\n";
        text += blocks[i]->text;
    }
    // Lines written by export carry their own last line end (or its absence).
    if (!blocks.empty() && !blocks.back()->exact) text += "\n";
    return Fitted(text, "chapter " + std::to_string(index + 1) + " text");
}

std::string Importer::ImportPicture(const std::string& path, const std::string& stem,
                                    const std::string& what) {
    if (auto done = imported_.find(path); done != imported_.end()) return done->second;
    std::string written = WritePicture(path, stem, what);
    imported_[path] = written;
    return written;
}

std::string Importer::WritePicture(const std::string& path, const std::string& stem,
                                   const std::string& what) {
    std::string bytes;
    if (Status s = archive_.Read(path, &bytes); !s.ok()) {
        report_.Lost("pictures and sounds that cannot be read left out", what + ": " + s.message());
        return {};
    }
    if (std::string extension = ShownAsItIs(bytes); !extension.empty() && !bmp_) {
        return WriteItem(stem + extension, bytes);
    }
    const std::string name = stem + ".bmp";
    if (pictureTool_.empty()) {
        if (!pictureToolNoted_) {
            report_.Lost(std::string("pictures left out: no ") + kPictureProgram +
                             " beside quire to convert them (a build without the window toolkit)",
                         "");
            pictureToolNoted_ = true;
        }
        return {};
    }
    if (pictureToolStopped_) {
        report_.Lost(
            "pictures left out: the picture tool was stopped at its time limit on an "
            "earlier one and is not run again",
            what + " (" + path + ")");
        return {};
    }
    std::string extension = fs::path(path).extension().string();
    std::string input = work_.WorkFilePath("picture" + extension.substr(0, 5));
    std::string errors;
    {
        std::ofstream out(input, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::remove(input.c_str());
            report_.Lost("pictures whose work file cannot be written left out",
                         what + " (" + input + ")");
            return {};
        }
    }
    HelperFailure failure;
    Status s = RunProgram(pictureTool_, {"bmp", input, (items_ / name).string()},
                          {kPictureProgramTimeLimit, kPictureProgramOutputLimit}, &errors,
                          kPictureProgramEnvironment, &failure);
    std::remove(input.c_str());
    if (!s.ok()) {
        std::remove((items_ / name).c_str());
        helperFault_ = PictureHelperFault(failure, s);
        // A helper that hangs costs one time limit, not one per picture.
        pictureToolStopped_ = pictureToolStopped_ || failure == HelperFailure::kOverTime;
        report_.Lost("pictures that cannot be converted left out",
                     what + " (" + path + "): " + s.message());
        return {};
    }
    return prefix_ + name;
}

std::string Importer::ImportSound(const std::string& path, const std::string& stem,
                                  const std::string& what) {
    std::string bytes;
    if (Status s = archive_.Read(path, &bytes); !s.ok()) {
        report_.Lost("pictures and sounds that cannot be read left out", what + ": " + s.message());
        return {};
    }
    SoundKind kind = SoundKindOf(bytes);
    if (!kind.known()) {
        report_.Lost("sounds that are no WAV, Ogg, FLAC, MP3 or MIDI left out",
                     what + " (" + path + ")");
        return {};
    }
    return WriteItem(stem + kind.extension, bytes);
}

std::string Importer::WriteItem(const std::string& name, const std::string& bytes) {
    std::ofstream out(items_ / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        report_.Lost("pictures and sounds that cannot be written left out",
                     (items_ / name).string());
        return {};
    }
    return prefix_ + name;
}

BookDetails Importer::Details() {
    BookDetails details;
    auto keep = [this](DetailsTag tag, const std::string& value, std::string* into) {
        if (std::string problem = DetailsValueProblem(tag, value); !problem.empty()) {
            report_.Lost("book details the book cannot hold left out", problem);
        } else {
            *into = value;
        }
    };
    for (const std::string& creator : package_.creators) {
        std::string kept;
        keep(DetailsTag::kAuthor, creator, &kept);
        if (!kept.empty()) details.authors.push_back(kept);
    }
    // "und" says the language is not known: no detail at all.
    if (package_.language != "und")
        keep(DetailsTag::kLanguage, package_.language, &details.language);
    keep(DetailsTag::kPublisher, package_.publisher, &details.publisher);
    keep(DetailsTag::kDate, package_.date, &details.date);
    keep(DetailsTag::kIdentifier, package_.identifier, &details.identifier);
    keep(DetailsTag::kDescription, package_.description, &details.description);
    keep(DetailsTag::kLicence, package_.rights, &details.licence);
    for (const std::string& element : package_.metadataLeftOut) {
        report_.Lost("book details a book has no place for left out", element);
    }
    if (std::string problem = CheckBookDetails(details); !problem.empty()) {
        report_.Lost("book details the book cannot hold left out", problem);
        details = {};
    }
    return details;
}

Status Importer::Run(Manifest* manifest) {
    if (!work_.status().ok()) return work_.status();
    ReadChapters();
    unicode_ = ChooseUnicode();
    if (unicode_) manifest->encoding = ManifestEncoding::kUnicode;
    manifest->title = Fitted(package_.title, "the title");
    manifest->subtitle = Fitted(package_.subtitle, "the subtitle");
    manifest->details = Details();
    // The body's colours where a style sheet gives two of the book colours, as export writes
    // them; black on white otherwise.
    manifest->windowColour = "white";
    manifest->textColour = "black";
    std::string css;
    for (const auto& [id, item] : package_.items) {
        if (item.mediaType != "text/css" || !archive_.Read(item.path, &css).ok()) continue;
        StyleColours colours = BodyColours(css);
        if (!colours.window.empty() && !colours.text.empty()) {
            manifest->windowColour = colours.window;
            manifest->textColour = colours.text;
        }
    }
    manifest->allowCopy = manifest->allowPrint = manifest->showInstruction = true;

    std::string cover = package_.coverPath.empty() ? coverCandidate_ : package_.coverPath;
    if (!cover.empty()) {
        manifest->background.path = ImportPicture(cover, "cover", "the cover");
        if (!helperFault_.ok()) return helperFault_;
    }
    if (!musicPath_.empty()) manifest->music.path = ImportSound(musicPath_, "music", "the music");
    manifest->background.name = manifest->background.path;
    manifest->music.name = manifest->music.path;

    for (size_t i = 0; i < chapters_.size(); ++i) {
        const ImportedChapter& chapter = chapters_[i];
        std::string what = "chapter " + std::to_string(i + 1);
        ManifestChapter entry;
        entry.title = Fitted(chapter.title, what + " title");
        std::string textName = Numbered("chapter", i, ".txt");
        std::string text = ChapterText(chapter, i);
        // `make` would refuse a chapter the reader does not show: so is the import.
        EncodingOptions asMade;
        asMade.unicode = unicode_;
        EncodingReport madeReport;
        if (const std::optional<std::string> made =
                ChapterTextToWindows1252(text, asMade, &madeReport)) {
            if (const std::string reason = ChapterTooLargeReason(int64_t(made->size()));
                !reason.empty())
                return Status::InvalidArgument(
                    what + (chapter.title.empty() ? "" : " (\"" + chapter.title + "\")") +
                    " would be larger than the reader shows: " + reason);
        }
        std::ofstream out(items_ / textName, std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        if (!out) return Status::IoError((items_ / textName).string() + ": cannot be written");
        entry.text.path = entry.text.name = prefix_ + textName;
        entry.source = entry.text.path;
        if (!chapter.pictures.empty()) {
            entry.picture.path = ImportPicture(chapter.pictures.front(), Numbered("picture", i, ""),
                                               what + "'s picture");
            entry.picture.name = entry.picture.path;
            if (!helperFault_.ok()) return helperFault_;
            if (chapter.pictures.size() > 1) {
                report_.Lost("further pictures of a chapter left out (a chapter has one)", what,
                             int(chapter.pictures.size() - 1));
            }
        }
        if (!chapter.sounds.empty()) {
            entry.sound.path =
                ImportSound(chapter.sounds.front(), Numbered("sound", i, ""), what + "'s sound");
            entry.sound.name = entry.sound.path;
            if (chapter.sounds.size() > 1) {
                report_.Lost("further sounds of a chapter left out (a chapter has one)", what,
                             int(chapter.sounds.size() - 1));
            }
        }
        for (const auto& [kind, count] : chapter.lost) report_.Lost(LostKind(kind), what, count);
        manifest->chapters.push_back(std::move(entry));
    }
    if (!stoppedEarly_.empty()) {
        // Reading stopped at a page too large for the reader, so the chapters are not all here.
        return Status::InvalidArgument(stoppedEarly_ +
                                       ": its text would make a chapter larger than the reader "
                                       "shows, " +
                                       std::to_string(kLargestShownChapter) + " bytes");
    }
    for (const auto& [id, item] : package_.items) {
        if (IsFont(item))
            report_.Lost("fonts not carried over (the reader uses its own)", item.path);
    }
    if (chapters_.empty()) {
        report_.Lost("chapters: none found, the reading order holds no text or picture page", "");
    }
    std::set<std::string> pictures;
    std::set<std::string> sounds;
    auto count = [](std::set<std::string>& kept, const std::string& path) {
        if (!path.empty()) kept.insert(path);
    };
    count(pictures, manifest->background.path);
    count(sounds, manifest->music.path);
    for (const ManifestChapter& chapter : manifest->chapters) {
        count(pictures, chapter.picture.path);
        count(sounds, chapter.sound.path);
    }
    report_.CarriedOver(int(manifest->chapters.size()), int(pictures.size()), int(sounds.size()));
    return Status::Ok();
}

}  // namespace

std::string ImportItemsDirectory(const std::string& manifestPath) {
    fs::path path(manifestPath);
    return (path.parent_path() / (path.stem().string() + "-items")).string();
}

Status ImportEpub(const std::string& epubPath, const std::string& manifestPath,
                  const ImportOptions& options, std::ostream& messages) {
    EpubArchive archive;
    if (Status s = archive.OpenFile(epubPath); !s.ok()) return s;
    if (Status s = CheckEpubEncryption(archive); !s.ok()) {
        return Status::Unsupported(epubPath + ": " + s.message());
    }
    EpubPackage package;
    if (Status s = ReadEpubPackage(archive, &package); !s.ok()) {
        return Status::Corrupt(epubPath + ": " + s.message());
    }
    fs::path items = ImportItemsDirectory(manifestPath);
    std::error_code error;
    if (fs::exists(items, error) && !(fs::is_directory(items) && fs::is_empty(items, error))) {
        return Status::InvalidArgument(items.string() + ": exists and is not an empty directory");
    }
    if (items.has_parent_path()) fs::create_directories(items.parent_path(), error);
    if (error) return Status::IoError(items.parent_path().string() + ": " + error.message());
    // The items are written into a hidden folder beside their final one, which takes the final
    // name with the manifest, both at once: a failed or interrupted import leaves neither.
    StagedDirectory staged(items.string());
    if (Status s = staged.Open(); !s.ok()) return s;

    Manifest manifest;
    std::string prefix = items.filename().string() + "/";
    Importer importer(archive, package, options, staged.path(), prefix);
    Status status = importer.Run(&manifest);
    std::vector<std::string> lines = importer.report().Lines();
    if (status.ok()) {
        const fs::path report = fs::path(staged.path()) / kReportName;
        std::ofstream out(report, std::ios::binary);
        for (const std::string& line : lines) out << line << "\n";
        out.close();
        if (!out) status = Status::IoError((items / kReportName).string() + ": cannot be written");
    }
    ReplacingFile out(manifestPath);
    if (status.ok()) {
        std::string comment = "Made by quire import from " +
                              fs::path(epubPath).filename().string() +
                              ".\nWhat could not be carried over: " + prefix + kReportName;
        status = out.Open();
        if (status.ok()) status = out.Write(FormatManifest(manifest, comment, "utf-8"));
    }
    if (status.ok()) {
        const SignalCleanup::Hold hold;  // both in place, or a signal after neither
        status = staged.Commit();
        if (status.ok()) {
            status = out.Commit(/*executable=*/false);
            if (!status.ok()) fs::remove_all(items, error);
        }
    }
    if (!status.ok()) return status;
    for (const std::string& line : lines) messages << "quire import: " << line << "\n";
    return Status::Ok();
}

}  // namespace quire
