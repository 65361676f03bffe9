#include "quire/epub/BookImport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string_view>

#include "container/ReplacingFile.h"
#include "container/ShownChapterSize.h"
#include "container/SignalCleanup.h"
#include "container/StagedDirectory.h"
#include "container/WorkDirectory.h"
#include "quire/epub/ChapterPlan.h"
#include "quire/epub/ChapterTextWriter.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubEncryption.h"
#include "quire/epub/EpubPackage.h"
#include "quire/epub/ImportReport.h"
#include "quire/epub/SoundKind.h"
#include "quire/epub/StyleColours.h"
#include "quire/epub/XhtmlFlattening.h"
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
    // Writes the planned chapters' texts, a page at a time, with their pictures and sounds,
    // into the manifest.
    Status WriteChapters(Manifest* manifest);
    // Starts and ends chapter index (0-based) in text; the entry is added to the manifest at
    // its end.
    void StartChapter(size_t index, ChapterTextWriter* text);
    Status EndChapter(size_t index, ChapterTextWriter* text, Manifest* manifest);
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
    // The text as the book stores it: as it is in a Unicode book, fitted to Windows-1252
    // otherwise, what was lost going to the report.
    std::string Fitted(const std::string& text, const std::string& what);
    // Reports the characters the fitting of what replaced or left out.
    void ReportReplaced(const std::map<char32_t, int>& replaced, const std::string& what);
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
    ChapterPlan plan_;
    ManifestChapter entry_;  // the chapter being written
    bool unicode_ = false;   // the book is a Unicode book: texts kept in every script
    ImportReport report_;
};

bool Importer::ChooseUnicode() {
    char32_t first = 0;
    std::string where;
    auto lacks = [&](const std::string& text, const std::string& what) {
        if (FitsWindows1252(text, &first)) return false;
        where = what;
        return true;
    };
    bool unicode = lacks(package_.title, "the title") || lacks(package_.subtitle, "the subtitle");
    const std::vector<ChapterPlan::Chapter>& chapters = plan_.chapters();
    for (size_t i = 0; i < chapters.size() && !unicode; ++i) {
        const std::string what = "chapter " + std::to_string(i + 1);
        unicode = lacks(chapters[i].title, what + " title");
        if (!unicode && chapters[i].unfitting) {
            first = *chapters[i].unfitting;
            where = what + " text";
            unicode = true;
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
    std::map<char32_t, int> replaced;
    std::string fitted = ChapterTextWriter::Fitted(text, unicode_, &replaced);
    ReportReplaced(replaced, what);
    return fitted;
}

void Importer::ReportReplaced(const std::map<char32_t, int>& replaced, const std::string& what) {
    if (replaced.empty()) return;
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

Status Importer::WriteChapters(Manifest* manifest) {
    // Chapters are written in order, each as its parts come; the pages are read again, one at
    // a time, so that no more than one page's text is held.
    ChapterTextWriter text(unicode_);
    const size_t count = plan_.chapters().size();
    size_t next = 0;  // the next chapter to start; the one before it is being written
    auto reach = [&](size_t chapter) -> Status {
        for (; next <= chapter && next <= count; ++next) {
            if (next > 0) {
                if (Status s = EndChapter(next - 1, &text, manifest); !s.ok()) return s;
            }
            if (next < count) StartChapter(next, &text);
        }
        return Status::Ok();
    };
    Status status = plan_.ForEachPart(
        archive_, [&](const ChapterPlan::Part& part, FlatSegment& segment) -> Status {
            if (Status s = reach(size_t(part.chapter)); !s.ok()) return s;
            if (part.pictureTexts) {
                for (std::string& alternative : segment.pictureTexts)
                    text.Add({std::move(alternative), false, false});
            }
            for (FlatBlock& block : segment.blocks) text.Add(std::move(block));
            return Status::Ok();
        });
    if (status.ok()) status = reach(count);
    return status;
}

void Importer::StartChapter(size_t index, ChapterTextWriter* text) {
    const ChapterPlan::Chapter& chapter = plan_.chapters()[index];
    entry_ = ManifestChapter();
    entry_.title = Fitted(chapter.title, "chapter " + std::to_string(index + 1) + " title");
    const std::string textName = Numbered("chapter", index, ".txt");
    entry_.text.path = entry_.text.name = prefix_ + textName;
    entry_.source = entry_.text.path;
    text->Open((items_ / textName).string(), chapter.title);
}

Status Importer::EndChapter(size_t index, ChapterTextWriter* text, Manifest* manifest) {
    const ChapterPlan::Chapter& chapter = plan_.chapters()[index];
    const std::string what = "chapter " + std::to_string(index + 1);
    Status written = text->Close();
    ReportReplaced(text->replaced(), what + " text");
    // `make` would refuse a chapter the reader does not show: so is the import.
    if (const std::optional<int64_t> size = text->storedSize()) {
        if (const std::string reason = ChapterTooLargeReason(*size); !reason.empty())
            return Status::InvalidArgument(
                what + (chapter.title.empty() ? "" : " (\"" + chapter.title + "\")") +
                " would be larger than the reader shows: " + reason);
    }
    if (!written.ok()) return written;
    ManifestChapter& entry = entry_;
    if (chapter.pictures > 0) {
        entry.picture.path =
            ImportPicture(chapter.picture, Numbered("picture", index, ""), what + "'s picture");
        entry.picture.name = entry.picture.path;
        if (!helperFault_.ok()) return helperFault_;
        if (chapter.pictures > 1) {
            report_.Lost("further pictures of a chapter left out (a chapter has one)", what,
                         chapter.pictures - 1);
        }
    }
    if (chapter.sounds > 0) {
        entry.sound.path =
            ImportSound(chapter.sound, Numbered("sound", index, ""), what + "'s sound");
        entry.sound.name = entry.sound.path;
        if (chapter.sounds > 1) {
            report_.Lost("further sounds of a chapter left out (a chapter has one)", what,
                         chapter.sounds - 1);
        }
    }
    for (const auto& [kind, count] : chapter.lost) report_.Lost(LostKind(kind), what, count);
    manifest->chapters.push_back(std::move(entry));
    return Status::Ok();
}

Status Importer::Run(Manifest* manifest) {
    if (!work_.status().ok()) return work_.status();
    plan_.Read(archive_, package_, &report_);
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

    std::string cover = package_.coverPath.empty() ? plan_.coverCandidate() : package_.coverPath;
    if (!cover.empty()) {
        manifest->background.path = ImportPicture(cover, "cover", "the cover");
        if (!helperFault_.ok()) return helperFault_;
    }
    if (!plan_.musicPath().empty())
        manifest->music.path = ImportSound(plan_.musicPath(), "music", "the music");
    manifest->background.name = manifest->background.path;
    manifest->music.name = manifest->music.path;

    if (Status s = WriteChapters(manifest); !s.ok()) return s;
    if (!plan_.stoppedEarly().empty()) {
        // Reading stopped at a page too large for the reader, so the chapters are not all here.
        return Status::InvalidArgument(plan_.stoppedEarly() +
                                       ": its text would make a chapter larger than the reader "
                                       "shows, " +
                                       std::to_string(kLargestShownChapter) + " bytes");
    }
    for (const auto& [id, item] : package_.items) {
        if (IsFont(item))
            report_.Lost("fonts not carried over (the reader uses its own)", item.path);
    }
    if (plan_.chapters().empty()) {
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
