/*
 * Turns a book file into an EPUB archive. ExportBook opens the book through BookSession, refuses
 * or only notes a ban on copying or printing, and derives the package identifier and modification
 * time from the book file. An Exporter then fills an EpubBook and a list of href and byte pairs:
 * chapter lines, pictures converted to PNG by a companion program, and sounds, with MIDI rendered
 * to Ogg by FluidSynth. The generated documents and those files are zipped, with mimetype added
 * first and stored, and written through ReplacingFile. A picture or sound that cannot be converted
 * is left out with a note, while a failed text read ends the export.
 */
#include "quire/BookExport.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "container/BookSession.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "container/ReplacingFile.h"
#include "container/WorkDirectory.h"
#include "quire/EpubDocuments.h"
#include "quire/EpubText.h"
#include "quire/ProgramRun.h"
#include "quire/SoundKind.h"
#include "quire/ZipWriter.h"

namespace quire {

namespace {

constexpr char kPictureToolName[] = "quire-picture";
// Debian's General MIDI fonts, most complete first.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// An empty path is rejected before stat is called, and only a regular file counts, so a directory
// carrying a tool's name does not.
bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only a file that cannot be opened is an error; an empty file gives empty bytes and Ok, so
// callers test for emptiness themselves.
Status ReadWholeFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::IoError(path + ": cannot be read");
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return Status::Ok();
}

// The stream state is tested after close(), so a failure while flushing the last bytes is reported
// too.
Status WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return out ? Status::Ok() : Status::IoError(path + ": cannot be written");
}

// Each channel is printed as two hex digits: red 255, green 128 and blue 0 give "#ff8000", seven
// characters plus the terminator in the 8-byte buffer.
std::string CssColour(uint32_t ref) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", ColourRed(ref), ColourGreen(ref),
                  ColourBlue(ref));
    return text;
}

// The time the book file was last changed, as the package's dcterms:modified: the same
// book gives the same EPUB.
std::string ModifiedTime(time_t when) {
    // gmtime_r gives UTC without shared static state; the formatted time is 20 characters, well
    // inside the 32-byte buffer.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A stable identifier from the contents block and the file size: two 64-bit FNV-1a hashes
// laid out as a UUID of the "custom" version 8.
std::string IdentifierFor(std::string_view contents, uint64_t fileSize) {
    // FNV-1a over the contents bytes, then over the eight bytes of the file size, lowest byte
    // first.
    auto fnv = [&](uint64_t hash) {
        for (char c : contents) hash = (hash ^ uint8_t(c)) * 0x100000001b3ULL;
        for (int k = 0; k < 8; ++k)
            hash = (hash ^ ((fileSize >> (8 * k)) & 0xFF)) * 0x100000001b3ULL;
        return hash;
    };
    // The same hash is run from two start values, the usual offset basis and that basis with its
    // 32-bit halves swapped, to fill 128 bits.
    uint64_t high = fnv(0xcbf29ce484222325ULL);
    uint64_t low = fnv(0x84222325cbf29ce4ULL);
    // Bits 12 to 15 of high become 8, the version: a third group of 0x1234 is printed as 8234.
    high = (high & ~0xF000ULL) | 0x8000ULL;
    // The top two bits of low become 10, the variant, so the fourth group always starts with 8, 9,
    // a or b.
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char text[48];
    // 32, 16 and 16 bits of high, then 16 and 48 bits of low: 45 characters with the prefix,
    // fitting the 48-byte buffer.
    std::snprintf(text, sizeof text, "urn:uuid:%08llx-%04llx-%04llx-%04llx-%012llx",
                  (unsigned long long)(high >> 32), (unsigned long long)((high >> 16) & 0xFFFF),
                  (unsigned long long)(high & 0xFFFF), (unsigned long long)(low >> 48),
                  (unsigned long long)(low & 0xFFFFFFFFFFFFULL));
    return text;
}

// The pieces of one export: the book read as the reader reads it, the archive being built,
// and the tools for pictures and MIDI.
class Exporter {
public:
    Exporter(BookSession& book, const ExportOptions& options, std::ostream& messages)
        : book_(book), messages_(messages) {
        // A picture tool that is not a regular file is cleared here, so AddPicture notes its
        // absence once instead of failing on every picture.
        pictureTool_ =
            options.pictureTool.empty() ? CompanionProgram(kPictureToolName) : options.pictureTool;
        if (!IsFile(pictureTool_)) pictureTool_.clear();
        // FluidSynth is only looked up here; whether the file exists is checked again in
        // RenderMidi for each MIDI sound.
        fluidsynth_ = options.fluidsynth.empty() ? FindOnPath("fluidsynth") : options.fluidsynth;
        soundFont_ = options.soundFont;
        // The condition keeps the first font found, so the list's order decides, and a font given
        // in the options is never replaced.
        for (const char* font : kSoundFonts) {
            if (soundFont_.empty() && IsFile(font)) soundFont_ = font;
        }
    }

    Status Build(EpubBook* epub, std::vector<std::pair<std::string, std::string>>* files);

private:
    void Note(const std::string& what) { messages_ << "quire export: " << what << "\n"; }
    // The item's picture as PNG, added under href; false (and a note) when it cannot be.
    bool AddPicture(const ItemEntry& item, const std::string& href, const std::string& what);
    // The item's sound under base + its extension; the href, or empty (and a note).
    std::string AddSound(const ItemEntry& item, const std::string& base, const std::string& what,
                         std::string* mediaType);
    bool RenderMidi(const std::string& midi, std::string* ogg, std::string* why);

    BookSession& book_;
    std::ostream& messages_;
    std::string pictureTool_;
    std::string fluidsynth_;
    std::string soundFont_;
    WorkDirectory work_;
    // Set by Build; AddPicture and AddSound write through it, so they may only run inside Build.
    std::vector<std::pair<std::string, std::string>>* files_ = nullptr;
    bool pictureToolNoted_ = false;
};

bool Exporter::AddPicture(const ItemEntry& item, const std::string& href, const std::string& what) {
    if (pictureTool_.empty()) {
        if (!pictureToolNoted_) {
            Note("no " + std::string(kPictureToolName) +
                 " beside quire (a build without the window toolkit): pictures left out");
            pictureToolNoted_ = true;
        }
        return false;
    }
    // Extracted as the reader extracts it: the work file keeps the name's extension, which
    // tells a metafile from a bitmap.
    WorkFile input = book_.ExtractChapterPicture(item);
    std::error_code error;
    // A failed extraction is tested first; a size error and a size of zero both count as
    // unreadable bytes.
    if (!input || std::filesystem::file_size(input.path(), error) == 0 || error) {
        Note(what + " left out: its stored bytes are empty or cannot be read");
        return false;
    }
    std::string output = work_.WorkFilePath("picture.png");
    std::string png;
    std::string errors;
    // The tool is run as "png input output"; its PNG is read back and the work file is removed
    // whether or not that succeeded.
    Status s = RunProgram(pictureTool_, {"png", input.path(), output}, &errors);
    if (s.ok()) s = ReadWholeFile(output, &png);
    std::remove(output.c_str());
    if (!s.ok()) {
        Note(what + " left out: " + s.message());
        return false;
    }
    files_->emplace_back(href, std::move(png));
    return true;
}

bool Exporter::RenderMidi(const std::string& midi, std::string* ogg, std::string* why) {
    // Checked on each call, so every MIDI sound gets its own note when the tool or a font is
    // missing.
    if (fluidsynth_.empty() || !IsFile(fluidsynth_)) {
        *why = "FluidSynth is not installed (Debian package fluidsynth)";
        return false;
    }
    if (soundFont_.empty() || !IsFile(soundFont_)) {
        *why = "no General MIDI sound font is installed";
        return false;
    }
    std::string input = work_.WorkFilePath("sound.mid");
    std::string output = work_.WorkFilePath("sound.ogg");
    Status s = WriteWholeFile(input, midi);
    if (s.ok()) {
        // No MIDI driver, no shell and quiet; the rendering goes to the output file as Ogg at
        // 44100 Hz, with the sound font given before the MIDI file.
        s = RunProgram(fluidsynth_, {"-n", "-i", "-q", "-F", output, "-T", "oga", "-r", "44100",
                                     soundFont_, input});
    }
    if (s.ok()) s = ReadWholeFile(output, ogg);
    // Both work files are removed whatever the outcome, so one export's failure leaves nothing for
    // the next sound to trip on.
    std::remove(input.c_str());
    std::remove(output.c_str());
    // A successful run that produced no bytes is still treated as a failure.
    if (s.ok() && ogg->empty()) s = Status::IoError("FluidSynth wrote nothing");
    if (!s.ok()) *why = s.message();
    return s.ok();
}

std::string Exporter::AddSound(const ItemEntry& item, const std::string& base,
                               const std::string& what, std::string* mediaType) {
    std::string bytes;
    WorkFile file = book_.ExtractChapterSound(item);
    if (!file || !ReadWholeFile(file.path(), &bytes).ok() || bytes.empty()) {
        Note(what + " left out: its stored bytes are empty or cannot be read");
        return {};
    }
    // The bytes are in memory now, so the extracted work file is no longer needed.
    file.Delete();
    SoundKind kind = SoundKindOf(bytes);
    if (!kind.known()) {
        Note(what + " left out: not a WAV, Ogg, FLAC, MP3 or MIDI sound");
        return {};
    }
    std::string extension = kind.extension;
    *mediaType = kind.mediaType;
    // MIDI never reaches the EPUB: the rendered Ogg replaces the bytes, and the extension and
    // media type found for MIDI are overridden.
    if (kind.midi) {
        std::string ogg;
        std::string why;
        if (!RenderMidi(bytes, &ogg, &why)) {
            Note(what + " (MIDI) left out: " + why);
            return {};
        }
        bytes = std::move(ogg);
        extension = ".ogg";
        *mediaType = "audio/ogg";
    }
    // A base of "chapter-007" with an Ogg sound gives "sounds/chapter-007.ogg".
    std::string href = "sounds/" + base + extension;
    files_->emplace_back(href, std::move(bytes));
    return href;
}

Status Exporter::Build(EpubBook* epub, std::vector<std::pair<std::string, std::string>>* files) {
    // Without a work directory no picture or sound could be converted, so the export stops before
    // epub is touched.
    if (!work_.status().ok())
        return Status::IoError("no work directory: " + work_.status().message());
    files_ = files;
    const BookHeader& header = book_.header();
    epub->title = LineForEpub(header.title);
    epub->subtitle = LineForEpub(header.subtitle);
    if (auto window = LookUpColour(header.backColourName)) epub->windowColour = CssColour(*window);
    // An unknown text colour name falls back to colour 0, whereas an unknown window colour leaves
    // windowColour unset.
    epub->textColour = CssColour(LookUpColour(header.textColourName).value_or(0));
    epub->showInstruction = header.showInstruction;

    auto addResource = [&](const std::string& id, const std::string& href,
                           const std::string& mediaType, const std::string& properties) {
        epub->resources.push_back({id, href, mediaType, properties});
    };
    // The cover entry and resource are added only when the background converted to PNG.
    if (header.background.present() &&
        AddPicture(header.background, "images/cover.png", "the background picture")) {
        epub->coverHref = "images/cover.png";
        addResource("cover-image", epub->coverHref, "image/png", "cover-image");
    }
    if (header.music.present()) {
        std::string type;
        epub->musicHref = AddSound(header.music, "music", "the background music", &type);
        if (!epub->musicHref.empty()) addResource("music", epub->musicHref, type, "");
    }
    const ChapterTitles& titles = book_.chapterTitles();
    // Chapters are indexed from zero but numbered from one in notes, file names and resource ids.
    for (size_t i = 0; i < titles.size(); ++i) {
        const ChapterRecord record = book_.ReadRecord(int(i));
        std::string number = std::to_string(i + 1);
        std::string what = "chapter " + number;
        EpubChapter page;
        page.title = LineForEpub(titles[i]);
        std::string text;
        // A chapter text that cannot be read ends the whole export, unlike pictures and sounds,
        // which are only noted.
        if (Status s = book_.ReadChapterText(record.text, &text); !s.ok()) return s;
        EpubTextLines lines = SplitTextForEpub(text);
        page.lines = std::move(lines.lines);
        if (lines.controlsLeftOut > 0) {
            Note(what + ": " + std::to_string(lines.controlsLeftOut) +
                 " control characters left out of the text (an EPUB page cannot hold them)");
        }
        if (lines.otherLineEnds > 0) {
            Note(what + ": " + std::to_string(lines.otherLineEnds) +
                 " lone CR or LF line ends, which come back as CR LF");
        }
        char base[32];
        // Three digits with zero fill: chapter 7 gives "chapter-007"; from chapter 1000 the number
        // widens, still within 32 bytes.
        std::snprintf(base, sizeof base, "chapter-%03zu", i + 1);
        if (record.picture.present()) {
            std::string href = std::string("images/") + base + ".png";
            if (AddPicture(record.picture, href, what + "'s picture")) {
                page.pictureHref = href;
                addResource(std::string("picture-") + number, href, "image/png", "");
            }
        }
        if (record.sound.present()) {
            page.soundHref = AddSound(record.sound, base, what + "'s sound", &page.soundType);
            if (!page.soundHref.empty()) {
                addResource(std::string("sound-") + number, page.soundHref, page.soundType, "");
            }
        }
        epub->chapters.push_back(std::move(page));
    }
    return Status::Ok();
}

}  // namespace

Status ExportBook(const std::string& bookPath, const std::string& epubPath,
                  const ExportOptions& options, std::ostream& messages) {
    BookSession book(bookPath);
    if (Status s = book.Open(); !s.ok()) return s;
    book.ReadBook();
    const BookHeader& header = book.header();
    // Picks the wording of the ban; an empty string means the book allows both.
    std::string forbidden = !header.allowCopy && !header.allowPrint ? "copying and printing"
                            : !header.allowCopy                     ? "copying"
                            : !header.allowPrint                    ? "printing"
                                                                    : "";
    if (!forbidden.empty()) {
        if (!options.ignorePermissions) {
            return Status::InvalidArgument(
                bookPath + ": the book forbids " + forbidden +
                ", which an EPUB cannot forbid; give --ignore-permissions to export it anyway");
        }
        messages << "quire export: " << bookPath << " forbids " << forbidden
                 << "; exporting it all the same, as --ignore-permissions asks\n";
    }

    EpubBook epub;
    epub.language = options.language;
    std::string contents;
    // The contents block is read as a chapter text over its start and end offsets, narrowed to
    // int32_t.
    ItemRange contentsRange{int32_t(book.contents().start), int32_t(book.contents().end)};
    if (Status s = book.ReadChapterText(contentsRange, &contents); !s.ok()) return s;
    struct stat info {};
    if (::stat(bookPath.c_str(), &info) != 0) return Status::IoError(bookPath + ": cannot stat");
    // Contents and file size give the identifier and the file's change time gives
    // dcterms:modified, so exporting the same unchanged book repeats both.
    epub.identifier = IdentifierFor(contents, uint64_t(info.st_size));
    epub.modified = ModifiedTime(info.st_mtime);

    std::vector<std::pair<std::string, std::string>> files;
    Exporter exporter(book, options, messages);
    if (Status s = exporter.Build(&epub, &files); !s.ok()) return s;

    ZipWriter zip(info.st_mtime);
    const std::string root = std::string(kEpubPackageDirectory) + "/";
    // The EPUB container format wants mimetype as the first entry and uncompressed.
    zip.Add("mimetype", "application/epub+zip", /*stored=*/true);
    zip.Add("META-INF/container.xml", EpubContainerDocument());
    zip.Add(root + "content.opf", EpubPackageDocument(epub));
    zip.Add(root + kEpubNavName, EpubNavDocument(epub));
    zip.Add(root + kEpubStyleName, EpubStyleSheet(epub));
    for (size_t i = 0; i < epub.chapters.size(); ++i) {
        zip.Add(root + EpubChapterName(i), EpubChapterDocument(epub, i));
    }
    for (const auto& [href, bytes] : files) {
        // PNG, Ogg, FLAC and MP3 are compressed already; WAV is worth compressing.
        zip.Add(root + href, bytes, /*stored=*/!href.ends_with(".wav"));
    }
    std::string archive;
    if (Status s = zip.Finish(&archive); !s.ok())
        return Status::IoError(epubPath + ": " + s.message());

    // The archive is built fully in memory first, so a failed zip never touches epubPath; Commit
    // is the step that completes the file.
    ReplacingFile out(epubPath);
    if (Status s = out.Open(); !s.ok()) return s;
    if (Status s = out.Write(archive); !s.ok()) return s;
    return out.Commit(/*executable=*/false);
}

}  // namespace quire
