#include "quire/epub/BookImport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>

#include "container/ReplacingFile.h"
#include "container/ShownChapterSize.h"
#include "container/WorkDirectory.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubEncryption.h"
#include "quire/epub/EpubPackage.h"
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

std::string Numbered(const char* stem, size_t index, const std::string& extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03zu", stem, index + 1);
    return name + extension;
}

std::string Plural(int count, const std::string& what) {
    if (count == 1) return "1 " + what;
    if (what.ends_with("y"))
        return std::to_string(count) + " " + what.substr(0, what.size() - 1) + "ies";
    return std::to_string(count) + " " + what + "s";
}

std::string LostNote(const std::string& kind, int count) {
    if (kind == "table") return Plural(count, "table") + " flattened to plain lines";
    if (kind == "footnote")
        return Plural(count, "footnote") + " kept as plain paragraphs where they stand";
    if (kind == "formula") return Plural(count, "formula") + " kept as plain text";
    if (kind == "drawing") return Plural(count, "drawing") + " (SVG) left out";
    return Plural(count, kind) + " left out";
}

class Importer {
public:
    Importer(const EpubArchive& archive, const EpubPackage& package, const ImportOptions& options,
             fs::path itemsDirectory, std::string itemsPrefix)
        : archive_(archive),
          package_(package),
          items_(std::move(itemsDirectory)),
          prefix_(std::move(itemsPrefix)) {
        pictureTool_ = ChooseProgram(options.pictureTool, kPictureProgram);
    }

    Status Run(Manifest* manifest);
    const std::vector<std::string>& report() const { return report_; }

private:
    void Report(const std::string& line) { report_.push_back(line); }
    void ReadChapters();
    // Writes the picture at an archive path as BMP into the items directory under name;
    // the manifest path, or empty (and a report line).
    std::string ImportPicture(const std::string& path, const std::string& name,
                              const std::string& what);
    std::string ImportSound(const std::string& path, const std::string& stem,
                            const std::string& what);
    std::string ChapterText(const ImportedChapter& chapter, size_t index);
    std::string Fitted(const std::string& text, const std::string& what);

    const EpubArchive& archive_;
    const EpubPackage& package_;
    fs::path items_;
    std::string prefix_;  // items directory as the manifest names it, with a "/"
    std::string pictureTool_;
    bool pictureToolNoted_ = false;
    WorkDirectory work_;
    std::vector<ImportedChapter> chapters_;
    std::string coverCandidate_;
    std::string musicPath_;
    std::vector<std::string> report_;
};

void Importer::ReadChapters() {
    std::map<std::string, std::vector<size_t>> tocByPage;
    for (size_t i = 0; i < package_.toc.size(); ++i) tocByPage[package_.toc[i].path].push_back(i);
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
    for (const std::string& id : package_.spine) {
        const EpubItem& item = package_.items.at(id);
        if (!IsPage(item)) {
            Report(item.path + ": " + item.mediaType + " in the reading order left out");
            continue;
        }
        if (Status s = archive_.Read(item.path, &pageBytes); !s.ok()) {
            Report(s.message() + ": page left out");
            continue;
        }
        std::set<std::string> anchors;
        for (size_t index : tocByPage[item.path]) {
            if (!package_.toc[index].fragment.empty()) anchors.insert(package_.toc[index].fragment);
        }
        Page page{item.path, FlattenXhtml(pageBytes, anchors)};
        if (page.segments.empty()) {
            Report(item.path + ": neither XHTML nor HTML: page left out");
            continue;
        }
        const std::string base = DirectoryOf(item.path);
        if (item.path == package_.navPath) {
            // The contents page is no chapter; a sound on it is the book's music.
            for (const FlatSegment& segment : page.segments) {
                if (musicPath_.empty() && !segment.sounds.empty()) {
                    musicPath_ = ResolveHref(base, segment.sounds.front()).path;
                }
            }
            continue;
        }
        for (const FlatSegment& segment : page.segments) {
            for (size_t index : tocByPage[item.path]) {
                tocNamesText = tocNamesText || (!segment.blocks.empty() &&
                                                package_.toc[index].fragment == segment.anchor);
            }
        }
        pages.push_back(std::move(page));
    }

    for (Page& page : pages) {
        const std::string base = DirectoryOf(page.path);
        for (FlatSegment& segment : page.segments) {
            const EpubTocEntry* entry = nullptr;
            for (size_t index : tocByPage[page.path]) {
                if (!used[index] && package_.toc[index].fragment == segment.anchor) {
                    used[index] = true;
                    if (!entry) entry = &package_.toc[index];
                }
            }
            // A page without text before the first chapter is a cover or title page.
            if (chapters_.empty() && segment.blocks.empty()) {
                if (!segment.pictures.empty() && coverCandidate_.empty()) {
                    coverCandidate_ = ResolveHref(base, segment.pictures.front()).path;
                }
                if (!segment.pictures.empty() || !segment.sounds.empty()) {
                    Report(page.path +
                           ": a page without text before the first chapter "
                           "(a cover or title page) left out");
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
    for (size_t i = 0; i < package_.toc.size(); ++i) {
        if (used[i]) continue;
        const EpubTocEntry& entry = package_.toc[i];
        bool repeat = false;
        for (size_t j = 0; j < package_.toc.size(); ++j) {
            repeat = repeat || (used[j] && package_.toc[j].path == entry.path &&
                                package_.toc[j].fragment == entry.fragment);
        }
        if (!repeat && entry.path != package_.navPath) {
            Report("contents entry \"" + entry.title + "\" (" + entry.path +
                   (entry.fragment.empty() ? "" : "#" + entry.fragment) +
                   ") points at no page or place of the reading order: no chapter of its own");
        }
    }
}

std::string Importer::Fitted(const std::string& text, const std::string& what) {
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
        Report(what + ": " + Plural(total, "character") +
               " that Windows-1252 cannot hold replaced (" + examples + ")");
    }
    return fitted;
}

std::string Importer::ChapterText(const ImportedChapter& chapter, size_t index) {
    std::vector<const FlatBlock*> blocks;
    for (const FlatBlock& block : chapter.blocks) blocks.push_back(&block);
    // The page's own heading repeats the title the reader shows already.
    if (!blocks.empty() && blocks.front()->heading && blocks.front()->text == chapter.title) {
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

std::string Importer::ImportPicture(const std::string& path, const std::string& name,
                                    const std::string& what) {
    if (pictureTool_.empty()) {
        if (!pictureToolNoted_) {
            Report(std::string("no ") + kPictureProgram +
                   " beside quire (a build without the window toolkit): pictures left out");
            pictureToolNoted_ = true;
        }
        return {};
    }
    std::string bytes;
    if (Status s = archive_.Read(path, &bytes); !s.ok()) {
        Report(what + " left out: " + s.message());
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
            Report(what + " left out: its work file " + input + " cannot be written");
            return {};
        }
    }
    Status s = RunProgram(pictureTool_, {"bmp", input, (items_ / name).string()},
                          kPictureProgramTimeLimit, &errors);
    std::remove(input.c_str());
    if (!s.ok()) {
        Report(what + " (" + path + ") left out: " + s.message());
        return {};
    }
    return prefix_ + name;
}

std::string Importer::ImportSound(const std::string& path, const std::string& stem,
                                  const std::string& what) {
    std::string bytes;
    if (Status s = archive_.Read(path, &bytes); !s.ok()) {
        Report(what + " left out: " + s.message());
        return {};
    }
    SoundKind kind = SoundKindOf(bytes);
    if (!kind.known()) {
        Report(what + " (" + path + ") left out: not a WAV, Ogg, FLAC, MP3 or MIDI sound");
        return {};
    }
    std::string name = stem + kind.extension;
    std::ofstream out(items_ / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        Report(what + " left out: " + (items_ / name).string() + " cannot be written");
        return {};
    }
    return prefix_ + name;
}

Status Importer::Run(Manifest* manifest) {
    if (!work_.status().ok()) return work_.status();
    ReadChapters();
    manifest->title = Fitted(package_.title, "the title");
    manifest->subtitle = Fitted(package_.subtitle, "the subtitle");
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
        manifest->background.path = ImportPicture(cover, "cover.bmp", "the cover");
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
        if (const std::optional<std::string> made = ChapterTextToWindows1252(text, nullptr)) {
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
            entry.picture.path = ImportPicture(chapter.pictures.front(),
                                               Numbered("picture", i, ".bmp"), what + "'s picture");
            entry.picture.name = entry.picture.path;
            if (chapter.pictures.size() > 1) {
                Report(what + ": " + Plural(int(chapter.pictures.size() - 1), "more picture") +
                       " left out (a chapter has one picture)");
            }
        }
        if (!chapter.sounds.empty()) {
            entry.sound.path =
                ImportSound(chapter.sounds.front(), Numbered("sound", i, ""), what + "'s sound");
            entry.sound.name = entry.sound.path;
            if (chapter.sounds.size() > 1) {
                Report(what + ": " + Plural(int(chapter.sounds.size() - 1), "more sound") +
                       " left out (a chapter has one sound)");
            }
        }
        for (const auto& [kind, count] : chapter.lost) Report(what + ": " + LostNote(kind, count));
        manifest->chapters.push_back(std::move(entry));
    }
    std::string fonts;
    for (const auto& [id, item] : package_.items) {
        if (IsFont(item)) fonts += (fonts.empty() ? "" : ", ") + item.path;
    }
    if (!fonts.empty()) Report("fonts not carried over (the reader uses its own): " + fonts);
    if (chapters_.empty()) Report("no chapter found: the reading order holds no text");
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
    fs::create_directories(items, error);
    if (error) return Status::IoError(items.string() + ": " + error.message());

    Manifest manifest;
    std::string prefix = items.filename().string() + "/";
    Importer importer(archive, package, options, items, prefix);
    Status status = importer.Run(&manifest);
    std::string report;
    for (const std::string& line : importer.report()) report += line + "\n";
    if (status.ok()) {
        std::ofstream out(items / kReportName, std::ios::binary);
        out << (report.empty() ? std::string("Everything was carried over.\n") : report);
        out.close();
        if (!out) status = Status::IoError((items / kReportName).string() + ": cannot be written");
    }
    if (status.ok()) {
        std::string comment = "Made by quire import from " +
                              fs::path(epubPath).filename().string() +
                              ".\nWhat could not be carried over: " + prefix + kReportName;
        ReplacingFile out(manifestPath);
        status = out.Open();
        if (status.ok()) status = out.Write(FormatManifest(manifest, comment, "utf-8"));
        if (status.ok()) status = out.Commit(/*executable=*/false);
    }
    if (!status.ok()) {
        fs::remove_all(items, error);
        return status;
    }
    for (const std::string& line : importer.report()) messages << "quire import: " << line << "\n";
    return Status::Ok();
}

}  // namespace quire
