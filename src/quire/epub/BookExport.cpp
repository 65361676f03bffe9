#include "quire/epub/BookExport.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <ostream>

#include "container/BookSession.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "container/ReplacingFile.h"
#include "container/SpoolFile.h"
#include "container/WorkDirectory.h"
#include "quire/epub/ChapterSpool.h"
#include "quire/epub/EpubDocuments.h"
#include "quire/epub/EpubText.h"
#include "quire/epub/SoundKind.h"
#include "quire/formats/MidiLength.h"
#include "quire/formats/ZipWriter.h"
#include "quire/system/ChildProcess.h"
#include "quire/system/CompanionPrograms.h"
#include "runtime/Result.h"

namespace quire {

namespace {

// FluidSynth renders a MIDI file far faster than it plays (minutes of music in seconds); this
// lets through any piece a book holds and stops a renderer that never ends.
constexpr std::chrono::minutes kMidiRenderTimeLimit{5};
// The longest piece rendered: a book's music and sounds are minutes long, and a few bytes of
// MIDI can hold one note for years.
constexpr double kLongestMidiSeconds = 3600;
// The most bytes a rendering may write: the longest piece as Ogg Vorbis at its highest rate
// (about 500 kbit/s).
constexpr uint64_t kRenderedBytesLimit = uint64_t(kLongestMidiSeconds) * 64 * 1024;
// A MIDI file is read this far to find how long it plays; one larger is judged by its start.
constexpr uint64_t kMidiReadLimit = uint64_t{16} << 20;
// Debian's General MIDI fonts, most complete first.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};
// Files are copied into the archive through a buffer of this size, never held whole.
constexpr size_t kCopyBufferSize = size_t{64} * 1024;
// How many leading bytes tell a sound's kind.
constexpr size_t kSoundKindBytes = 64;
// A chapter page is at most this many bytes per byte of its text and title (a lone CR becomes
// a whole line element), plus the fixed parts.
constexpr uint64_t kPageBytesPerByte = 24;
constexpr uint64_t kPageFixedBytes = 4096;

bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The size of a regular file; -1 when there is none.
int64_t FileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return int64_t(info.st_size);
}

// Hands the file at path to sink in pieces, in order.
Status ReadInPieces(const std::string& path, const std::function<Status(std::string_view)>& sink,
                    uint64_t limit = UINT64_MAX) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::IoError(path + ": cannot be read");
    std::vector<char> buffer(kCopyBufferSize);
    while (limit > 0) {
        in.read(buffer.data(), std::streamsize(std::min<uint64_t>(buffer.size(), limit)));
        const auto got = size_t(in.gcount());
        if (got == 0) break;
        limit -= got;
        if (Status s = sink(std::string_view(buffer.data(), got)); !s.ok()) return s;
    }
    if (in.bad()) return Status::IoError(path + ": cannot be read");
    return Status::Ok();
}

// "3 hours", "12 days", "142 years": how long a piece plays, for a message.
std::string PlayingTimeText(double seconds) {
    const double hours = seconds / 3600;
    if (hours < 48) return std::to_string(std::llround(hours)) + " hours";
    if (hours < 24 * 730) return std::to_string(std::llround(hours / 24)) + " days";
    return std::to_string(int64_t(hours / (24 * 365.25))) + " years";
}

std::string CssColour(uint32_t ref) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", ColourRed(ref), ColourGreen(ref),
                  ColourBlue(ref));
    return text;
}

// The time the book file was last changed, as the package's dcterms:modified: the same
// book gives the same EPUB.
std::string ModifiedTime(time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A stable identifier from the contents block and the file size: two 64-bit FNV-1a hashes
// laid out as a UUID of the "custom" version 8. The block is read in pieces.
Status IdentifierFor(const std::string& bookPath, const ContentsLocation& contents,
                     uint64_t fileSize, std::string* identifier) {
    uint64_t high = 0xcbf29ce484222325ULL;
    uint64_t low = 0x84222325cbf29ce4ULL;
    auto add = [&](uint8_t byte) {
        high = (high ^ byte) * 0x100000001b3ULL;
        low = (low ^ byte) * 0x100000001b3ULL;
    };
    std::ifstream in(bookPath, std::ios::binary);
    in.seekg(std::streamoff(contents.start));
    if (!in) return Status::IoError(bookPath + ": cannot read its contents block");
    std::vector<char> buffer(kCopyBufferSize);
    for (uint64_t left = uint64_t(contents.end - contents.start); left > 0 && in;) {
        in.read(buffer.data(), std::streamsize(std::min<uint64_t>(buffer.size(), left)));
        const auto got = size_t(in.gcount());
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) add(uint8_t(buffer[i]));
        left -= got;
    }
    if (in.bad()) return Status::IoError(bookPath + ": cannot read its contents block");
    for (int k = 0; k < 8; ++k) add(uint8_t((fileSize >> (8 * k)) & 0xFF));
    high = (high & ~0xF000ULL) | 0x8000ULL;
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char text[48];
    std::snprintf(text, sizeof text, "urn:uuid:%08llx-%04llx-%04llx-%04llx-%012llx",
                  (unsigned long long)(high >> 32), (unsigned long long)((high >> 16) & 0xFFFF),
                  (unsigned long long)(high & 0xFFFF), (unsigned long long)(low >> 48),
                  (unsigned long long)(low & 0xFFFFFFFFFFFFULL));
    *identifier = text;
    return Status::Ok();
}

// One export: the book read as the reader reads it, the archive written as it goes, and the
// tools for pictures and MIDI. The package document's picture and sound entries and the
// table of contents wait in spools until every chapter is written, so memory does not grow
// with the book.
class Exporter {
public:
    Exporter(BookSession& book, EpubBook& epub, ReplacingFile& out, time_t modified,
             const ExportOptions& options, std::ostream& messages)
        : book_(book), epub_(epub), out_(out), zip_(out, modified), messages_(messages) {
        pictureTool_ = ChooseProgram(options.pictureTool, kPictureProgram);
        fluidsynth_ = options.fluidsynth.empty() ? FindOnPath("fluidsynth") : options.fluidsynth;
        soundFont_ = options.soundFont;
        for (const char* font : kSoundFonts) {
            if (soundFont_.empty() && IsFile(font)) soundFont_ = font;
        }
    }

    Status Write();

private:
    void Note(const std::string& what) { messages_ << "quire export: " << what << "\n"; }
    Status AddResource(const EpubResource& resource);
    struct StoredSound {
        std::string href;  // empty: left out
        std::string mediaType;
    };
    // Each adds the item to the archive: the picture as PNG under href (true), the sound under
    // base + its extension. An item that cannot be converted is left out with a note (false, an
    // empty href); an error is only a failure to write the archive, which ends the export.
    Result<bool> AddPicture(const ItemEntry& item, const std::string& href,
                            const std::string& what);
    Result<StoredSound> AddSound(const ItemEntry& item, const std::string& base,
                                 const std::string& what);
    // The MIDI file rendered to Ogg by FluidSynth; the failure says why in a few words.
    Status RenderMidi(const std::string& midiPath, const std::string& oggPath);

    // The file at path as the archive entry href (inside the package directory).
    Status AddFile(const std::string& href, const std::string& path, bool stored);
    Status AddChapter(int index, const std::string& title, const ChapterRecord& record);
    Status AddChapterPage(int index, const EpubChapter& page, const ItemRange& text);
    Status AddNavDocument(int chapterCount);
    Status AddPackageDocument(int chapterCount);

    BookSession& book_;
    EpubBook& epub_;
    ReplacingFile& out_;
    ZipWriter zip_;
    std::ostream& messages_;
    std::string pictureTool_;
    std::string fluidsynth_;
    std::string soundFont_;
    WorkDirectory work_;
    SpoolFile resources_{"the package's list of pictures and sounds"};
    SpoolFile navEntries_{"the table of contents"};
    bool pictureToolNoted_ = false;
    bool pictureToolStopped_ = false;  // went over its time limit once
};

std::string InPackage(const std::string& href) {
    return std::string(kEpubPackageDirectory) + "/" + href;
}

Status Exporter::AddResource(const EpubResource& resource) {
    return resources_.Append(EpubPackageResourceItem(resource));
}

Status Exporter::AddFile(const std::string& href, const std::string& path, bool stored) {
    const int64_t size = FileSize(path);
    if (size < 0) return Status::IoError(path + ": cannot be read");
    if (Status s = zip_.BeginEntry(InPackage(href), stored, uint64_t(size)); !s.ok()) return s;
    // Read no more than was measured: the bound the entry was begun with holds.
    Status s = ReadInPieces(
        path, [&](std::string_view bytes) { return zip_.Write(bytes); }, uint64_t(size));
    return s.ok() ? zip_.EndEntry() : s;
}

Result<bool> Exporter::AddPicture(const ItemEntry& item, const std::string& href,
                                  const std::string& what) {
    if (pictureTool_.empty()) {
        if (!pictureToolNoted_) {
            Note("no " + std::string(kPictureProgram) +
                 " beside quire (a build without the window toolkit): pictures left out");
            pictureToolNoted_ = true;
        }
        return false;
    }
    if (pictureToolStopped_) {
        Note(what + " left out: " + pictureTool_ +
             " was stopped at its time limit on an earlier picture, so it is not run again");
        return false;
    }
    // Extracted as the reader extracts it: the work file keeps the name's extension, which
    // tells a metafile from a bitmap.
    WorkFile input = book_.ExtractChapterPicture(item);
    if (!input || FileSize(input.path()) <= 0) {
        Note(what + " left out: its stored bytes are empty or cannot be read");
        return false;
    }
    const std::string output = work_.WorkFilePath("picture.png");
    std::string errors;
    HelperFailure failure;
    Status s = RunProgram(pictureTool_, {"png", input.path(), output},
                          {kPictureProgramTimeLimit, kPictureProgramOutputLimit}, &errors,
                          kPictureProgramEnvironment, &failure);
    input.Delete();
    if (!s.ok()) {
        std::remove(output.c_str());
        if (Status fault = PictureHelperFault(failure, s); !fault.ok()) return fault;
        // A helper that hangs costs one time limit, not one per picture.
        pictureToolStopped_ = pictureToolStopped_ || failure == HelperFailure::kOverTime;
        Note(what + " left out: " + s.message());
        return false;
    }
    // PNG is compressed already.
    Status added = AddFile(href, output, /*stored=*/true);
    std::remove(output.c_str());
    if (!added.ok()) return added;
    return true;
}

Status Exporter::RenderMidi(const std::string& midiPath, const std::string& oggPath) {
    if (fluidsynth_.empty() || !IsFile(fluidsynth_)) {
        return Status::NotFound("FluidSynth is not installed (Debian package fluidsynth)");
    }
    if (soundFont_.empty() || !IsFile(soundFont_)) {
        return Status::NotFound("no General MIDI sound font is installed");
    }
    std::string midi;
    const auto keep = [&midi](std::string_view bytes) {
        midi.append(bytes);
        return Status::Ok();
    };
    if (Status s = ReadInPieces(midiPath, keep, kMidiReadLimit); !s.ok()) return s;
    if (const std::optional<double> seconds = MidiPlayingSeconds(midi);
        seconds && *seconds > kLongestMidiSeconds) {
        return Status::Unsupported("it plays for " + PlayingTimeText(*seconds) +
                                   ", and export renders pieces of up to 1 hour");
    }
    Status s = RunProgram(
        fluidsynth_,
        {"-n", "-i", "-q", "-F", oggPath, "-T", "oga", "-r", "44100", soundFont_, midiPath},
        {kMidiRenderTimeLimit, kRenderedBytesLimit});
    if (s.ok() && FileSize(oggPath) <= 0) s = Status::IoError("FluidSynth wrote nothing");
    return s;
}

Result<Exporter::StoredSound> Exporter::AddSound(const ItemEntry& item, const std::string& base,
                                                 const std::string& what) {
    WorkFile file = book_.ExtractChapterSound(item);
    std::string head;
    const auto keep = [&head](std::string_view bytes) {
        head.append(bytes);
        return Status::Ok();
    };
    if (!file || FileSize(file.path()) <= 0 ||
        !ReadInPieces(file.path(), keep, kSoundKindBytes).ok()) {
        Note(what + " left out: its stored bytes are empty or cannot be read");
        return StoredSound{};
    }
    SoundKind kind = SoundKindOf(head);
    if (!kind.known()) {
        Note(what + " left out: not a WAV, Ogg, FLAC, MP3 or MIDI sound");
        return StoredSound{};
    }
    StoredSound sound{"sounds/" + base + kind.extension, kind.mediaType};
    std::string path = file.path();
    std::string rendered;
    if (kind.midi) {
        rendered = work_.WorkFilePath("sound.ogg");
        if (Status s = RenderMidi(file.path(), rendered); !s.ok()) {
            std::remove(rendered.c_str());
            Note(what + " (MIDI) left out: " + s.message());
            return StoredSound{};
        }
        path = rendered;
        sound = {"sounds/" + base + ".ogg", "audio/ogg"};
    }
    // Ogg, FLAC and MP3 are compressed already; WAV is worth compressing.
    Status added = AddFile(sound.href, path, /*stored=*/!sound.href.ends_with(".wav"));
    if (!rendered.empty()) std::remove(rendered.c_str());
    if (!added.ok()) return added;
    return sound;
}

Status Exporter::AddChapterPage(int index, const EpubChapter& page, const ItemRange& text) {
    const std::string what = "chapter " + std::to_string(index + 1);
    WorkFile textFile;
    if (Status s = book_.ExtractWholeChapterText(text, &textFile); !s.ok()) return s;
    const int64_t textSize = std::max<int64_t>(FileSize(textFile.path()), 0);
    const uint64_t bound =
        kPageFixedBytes + kPageBytesPerByte * (uint64_t(textSize) + page.title.size());
    const std::string name = InPackage(EpubChapterName(size_t(index)));
    if (Status s = zip_.BeginEntry(name, /*stored=*/false, bound); !s.ok()) return s;
    if (Status s = zip_.Write(EpubChapterStart(epub_, page, size_t(index))); !s.ok()) return s;
    EpubTextLines lines([&](std::string_view line) { return zip_.Write(EpubTextLine(line)); });
    lines.SetEncoding(book_.encoding());
    Status s = ReadInPieces(
        textFile.path(), [&](std::string_view bytes) { return lines.Feed(bytes); },
        uint64_t(textSize));
    if (s.ok()) s = lines.Finish();
    if (s.ok()) s = zip_.Write(EpubChapterEnd());
    if (s.ok()) s = zip_.EndEntry();
    if (!s.ok()) return s;
    if (lines.controlsLeftOut() > 0) {
        Note(what + ": " + std::to_string(lines.controlsLeftOut()) +
             " control characters left out of the text (an EPUB page cannot hold them)");
    }
    if (lines.otherLineEnds() > 0) {
        Note(what + ": " + std::to_string(lines.otherLineEnds()) +
             " lone CR or LF line ends, which come back as CR LF");
    }
    return Status::Ok();
}

Status Exporter::AddChapter(int index, const std::string& title, const ChapterRecord& record) {
    const std::string number = std::to_string(index + 1);
    const std::string what = "chapter " + number;
    EpubChapter page;
    page.title = LineForEpub(title, book_.encoding());
    char base[32];
    std::snprintf(base, sizeof base, "chapter-%03d", index + 1);
    if (record.picture.present()) {
        const std::string href = std::string("images/") + base + ".png";
        const Result<bool> added = AddPicture(record.picture, href, what + "'s picture");
        if (!added.ok()) return added.status();
        if (added.value()) {
            page.pictureHref = href;
            if (Status s = AddResource({"picture-" + number, href, "image/png", ""}); !s.ok()) {
                return s;
            }
        }
    }
    if (record.sound.present()) {
        const Result<StoredSound> sound = AddSound(record.sound, base, what + "'s sound");
        if (!sound.ok()) return sound.status();
        page.soundHref = sound->href;
        page.soundType = sound->mediaType;
        if (!page.soundHref.empty()) {
            Status s = AddResource({"sound-" + number, page.soundHref, page.soundType, ""});
            if (!s.ok()) return s;
        }
    }
    if (Status s = navEntries_.Append(EpubNavEntry(page.title, size_t(index))); !s.ok()) return s;
    return AddChapterPage(index, page, record.text);
}

Status Exporter::AddNavDocument(int chapterCount) {
    const std::string start = EpubNavStart(epub_, size_t(chapterCount));
    const std::string end = EpubNavEnd(epub_, size_t(chapterCount));
    const uint64_t bound = start.size() + uint64_t(navEntries_.size()) + end.size();
    if (Status s = zip_.BeginEntry(InPackage(kEpubNavName), false, bound); !s.ok()) return s;
    Status s = zip_.Write(start);
    if (s.ok()) {
        s = navEntries_.CopyInto([&](const char* bytes, size_t count) {
            return zip_.Write(std::string_view(bytes, count));
        });
    }
    if (s.ok()) s = zip_.Write(end);
    return s.ok() ? zip_.EndEntry() : s;
}

Status Exporter::AddPackageDocument(int chapterCount) {
    const std::string start = EpubPackageStart(epub_);
    const size_t count = size_t(chapterCount);
    const uint64_t bound =
        start.size() + uint64_t(resources_.size()) +
        count * (EpubPackageChapterItem(count).size() + EpubPackageChapterRef(count).size()) +
        EpubPackageSpineStart().size() + EpubPackageEnd().size();
    if (Status s = zip_.BeginEntry(InPackage("content.opf"), false, bound); !s.ok()) return s;
    Status s = zip_.Write(start);
    for (size_t i = 0; s.ok() && i < count; ++i) s = zip_.Write(EpubPackageChapterItem(i));
    if (s.ok()) {
        s = resources_.CopyInto([&](const char* bytes, size_t size) {
            return zip_.Write(std::string_view(bytes, size));
        });
    }
    if (s.ok()) s = zip_.Write(EpubPackageSpineStart());
    for (size_t i = 0; s.ok() && i < count; ++i) s = zip_.Write(EpubPackageChapterRef(i));
    if (s.ok()) s = zip_.Write(EpubPackageEnd());
    return s.ok() ? zip_.EndEntry() : s;
}

Status Exporter::Write() {
    if (!work_.status().ok())
        return Status::IoError("no work directory: " + work_.status().message());
    const BookHeader& header = book_.header();
    epub_.title = LineForEpub(header.title, book_.encoding());
    epub_.subtitle = LineForEpub(header.subtitle, book_.encoding());
    if (auto window = LookUpColour(header.backColourName)) epub_.windowColour = CssColour(*window);
    epub_.textColour = CssColour(LookUpColour(header.textColourName).value_or(0));
    epub_.showInstruction = header.showInstruction;

    // The list is walked whole before any chapter's item is extracted, as the reader does.
    ChapterSpool chapters;
    if (Status s = chapters.Fill(book_, out_.finalPath()); !s.ok()) return s;
    for (SpoolFile* spool : {&resources_, &navEntries_}) {
        if (Status s = spool->OpenBeside(out_.finalPath()); !s.ok()) return s;
    }

    // An EPUB begins with its media type, stored, so that it can be told by its first bytes.
    if (Status s = zip_.Add("mimetype", "application/epub+zip", /*stored=*/true); !s.ok()) return s;
    if (Status s = zip_.Add("META-INF/container.xml", EpubContainerDocument()); !s.ok()) return s;
    if (header.background.present()) {
        const Result<bool> added =
            AddPicture(header.background, "images/cover.png", "the background picture");
        if (!added.ok()) return added.status();
        if (added.value()) {
            epub_.coverHref = "images/cover.png";
            Status s = AddResource({kEpubCoverId, epub_.coverHref, "image/png", kEpubCoverId});
            if (!s.ok()) return s;
        }
    }
    if (header.music.present()) {
        const Result<StoredSound> music = AddSound(header.music, "music", "the background music");
        if (!music.ok()) return music.status();
        epub_.musicHref = music->href;
        if (!epub_.musicHref.empty()) {
            Status s = AddResource({"music", epub_.musicHref, music->mediaType, ""});
            if (!s.ok()) return s;
        }
    }

    Status s = chapters.ForEach([&](int index, const std::string& title, const ChapterRecord& r) {
        return AddChapter(index, title, r);
    });
    if (s.ok()) s = zip_.Add(InPackage(kEpubStyleName), EpubStyleSheet(epub_));
    if (s.ok()) s = AddNavDocument(chapters.count());
    if (s.ok()) s = AddPackageDocument(chapters.count());
    if (s.ok()) s = zip_.Finish();
    return s;
}

// The book's details, or none (with a message) when they are damaged.
BookDetails DetailsToExport(const BookSession& book, const std::string& bookPath,
                            std::ostream& messages) {
    DetailsReading reading = book.ReadDetails();
    if (reading.state == DetailsReading::State::kIgnored) {
        messages << "quire export: " << bookPath
                 << ": the book details are damaged and left out: " << reading.problem << "\n";
    }
    return reading.details;
}

}  // namespace

Status ExportBook(const std::string& bookPath, const std::string& epubPath,
                  const ExportOptions& options, std::ostream& messages) {
    BookSession book(bookPath);
    if (Status s = book.Open(); !s.ok()) return s;
    book.ReadHeader();
    const BookHeader& header = book.header();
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
    const BookDetails details = DetailsToExport(book, bookPath, messages);
    epub.language = options.language.empty() ? details.language : options.language;
    if (epub.language.empty() || !IsLanguageTag(epub.language)) {
        if (!epub.language.empty()) {
            messages << "quire export: " << bookPath << ": the language \"" << epub.language
                     << "\" is no BCP 47 tag; the EPUB says \"und\" (undetermined)\n";
        }
        epub.language = "und";
    }
    epub.creators = details.authors;
    epub.publisher = details.publisher;
    epub.description = details.description;
    epub.rights = details.licence;
    if (IsW3cDate(details.date)) {
        epub.date = details.date;
    } else if (!details.date.empty()) {
        messages << "quire export: " << bookPath << ": the date \"" << details.date
                 << "\" is not in the form CCYY-MM-DD an EPUB wants; left out\n";
    }
    struct stat info {};
    if (::stat(bookPath.c_str(), &info) != 0) return Status::IoError(bookPath + ": cannot stat");
    epub.identifier = details.identifier;
    if (epub.identifier.empty()) {
        Status s =
            IdentifierFor(bookPath, book.contents(), uint64_t(info.st_size), &epub.identifier);
        if (!s.ok()) return s;
    }
    epub.modified = ModifiedTime(info.st_mtime);

    ReplacingFile out(epubPath);
    if (Status opened = out.Open(); !opened.ok()) return opened;
    Exporter exporter(book, epub, out, info.st_mtime, options, messages);
    if (Status written = exporter.Write(); !written.ok()) return written;
    return out.Commit(/*executable=*/false);
}

}  // namespace quire
