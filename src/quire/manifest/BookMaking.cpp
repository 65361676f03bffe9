#include "quire/manifest/BookMaking.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <vector>

#include "container/BookWriter.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "container/ShownChapterSize.h"
#include "quire/inspect/ReadabilityAdvice.h"
#include "quire/judge/BookItemChecks.h"
#include "quire/manifest/Manifest.h"
#include "quire/text/Nfc.h"
#include "quire/text/TextEncoding.h"
#include "runtime/ShortString.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

// A chapter text the reader would refuse to show (it shows chapters of up to `largest` bytes)
// is refused here, as `check` reports it.
Status ShownChapterCheck(const BookItemSource& text, int64_t largest,
                         const std::string& manifestPath, int line, const std::string& which) {
    int64_t size = int64_t(text.bytes.size());
    if (!text.filePath.empty()) {
        struct stat info {};
        if (::stat(text.filePath.c_str(), &info) != 0) return Status::Ok();  // said when read
        size = info.st_size;
    }
    const std::string reason = ChapterTooLargeReason(size, largest);
    if (reason.empty()) return Status::Ok();
    return Status::InvalidArgument(manifestPath + (line > 0 ? ":" + std::to_string(line) : "") +
                                   ": " + which +
                                   "text is larger than the reader shows: " + reason);
}

std::string ColourList() {
    std::string list;
    for (const ColourName& colour : kColourNames) {
        if (!list.empty()) list += " ";
        list += colour.name;
    }
    return list;
}

// Turns the manifest's UTF-8 into the book's Windows-1252, with messages that say which
// manifest line and which field could not be converted.
class Converter {
public:
    Converter(const Manifest& manifest, BookEncoding encoding, std::ostream& warnings)
        : manifest_(manifest), encoding_(encoding), warnings_(warnings) {
        options_ = manifest.unencodable;
        options_.unicode = encoding == BookEncoding::kUnicode;
    }

    // Bytes that are not UTF-8 fail at once; characters Windows-1252 cannot hold are noted
    // (Unencodable()) and the conversion goes on, so that one run names every one of them.
    // A path names a file as the file system spells it, so it is never normalised.
    enum class Text { kWords, kPath };
    Status Line(const std::string& utf8, const std::string& field, int line, std::string* out,
                Text text = Text::kWords) {
        EncodingReport report;
        std::optional<std::string> bytes = LineToWindows1252(utf8, options_, &report);
        if (report.invalid) {
            return Status::InvalidArgument(At(line) + field + ": " + report.invalid->what +
                                           " (column " + std::to_string(report.invalid->column) +
                                           " of the value)");
        }
        for (const EncodingError& error : report.unencodable) {
            Note(At(line) + field + ": " + error.what + " (column " + std::to_string(error.column) +
                 " of the value)");
        }
        unencodableCount_ += report.unencodableCount;
        *out = text == Text::kPath ? bytes.value_or(std::string())
                                   : Normalised(bytes.value_or(std::string()));
        return Status::Ok();
    }

    int64_t unencodableCount() const { return unencodableCount_; }
    const std::vector<std::string>& unencodablePlaces() const { return unencodable_; }

    // Every character refused above, up to kListedMax places, and what to do about them.
    Status Unencodable() const {
        if (unencodableCount_ == 0) return Status::Ok();
        std::string message;
        for (const std::string& place : unencodable_) message += place + "\n";
        if (unencodableCount_ > int64_t(unencodable_.size())) {
            message += "... and " +
                       std::to_string(unencodableCount_ - int64_t(unencodable_.size())) + " more\n";
        }
        message += std::to_string(unencodableCount_) +
                   (unencodableCount_ == 1 ? " character has" : " characters have") +
                   " no Windows-1252 form; encoding = \"unicode\" in the manifest keeps them (a "
                   "Unicode book), replace-unencodable = \"closest\" (or a character such as "
                   "\"?\") replaces them";
        return Status::InvalidArgument(message);
    }

    // A line the reader keeps only 255 characters of still goes into the book whole (the
    // layout allows it), but the maker should know.
    void WarnIfCut(const std::string& bytes, const std::string& field, int line) {
        const size_t characters =
            encoding_ == BookEncoding::kUnicode ? CountUtf8Characters(bytes) : bytes.size();
        if (characters > kShortStringMax) {
            warnings_ << At(line) << "warning: " << field << " is " << characters
                      << " characters long; the reader keeps only the first " << kShortStringMax
                      << "\n";
        }
    }

    // Of what makes the book hard to read but not wrong: said, never refused.
    void Warn(int line, const std::string& warning) {
        if (!warning.empty()) warnings_ << At(line) << "warning: " << warning << "\n";
    }

    Status Colour(const std::string& utf8, const std::string& field, int line, std::string* out) {
        if (Status s = Line(utf8, field, line, out); !s.ok()) return s;
        if (manifest_.allowUnknownColours || LookUpColour(*out)) return Status::Ok();
        return Status::InvalidArgument(At(line) + field + " \"" + utf8 +
                                       "\" is not a colour name the reader knows; use one of: " +
                                       ColourList() + " (exactly so, in lower case)");
    }

    Status File(const ManifestItem& item, const std::string& field) {
        std::string resolved = manifest_.Resolve(item.path);
        struct stat info {};
        if (::stat(resolved.c_str(), &info) != 0) {
            int error = errno;
            return Status::NotFound(At(item.line) + field + " \"" + item.path +
                                    "\": " + std::strerror(error) + " (" + resolved + ")");
        }
        if (!S_ISREG(info.st_mode)) {
            return Status::InvalidArgument(At(item.line) + field + " \"" + item.path +
                                           "\" is not a regular file (" + resolved + ")");
        }
        return Status::Ok();
    }

    Status Item(const ManifestItem& item, const std::string& field, BookItemSource* out) {
        if (!item.present()) return Status::Ok();
        if (Status s = File(item, field); !s.ok()) return s;
        const int64_t refusedBefore = unencodableCount_;
        if (Status s = Line(item.name, field + " name", item.line, &out->name); !s.ok()) return s;
        if (unencodableCount_ != refusedBefore) return Status::Ok();  // reported at the end
        // The reader takes the extension from the name's last component; a "." only in a
        // directory would give it a wrong one (or, with none at all, an absent item).
        std::string_view file = out->name;
        if (size_t separator = file.find_last_of("/\\:"); separator != file.npos) {
            file.remove_prefix(separator + 1);
        }
        if (!IsPresent(file)) {
            return Status::InvalidArgument(
                At(item.line) + field + " name \"" + item.name +
                "\" has no \".\" in its file name: the reader would take the item as absent or "
                "take a wrong extension; give the file an extension (or a name with one)");
        }
        WarnIfCut(out->name, field + " name", item.line);
        out->filePath = manifest_.Resolve(item.path);
        return Status::Ok();
    }

    Status ChapterText(const ManifestChapter& chapter, const std::string& field,
                       BookItemSource* out) {
        if (Status s = File(chapter.text, field); !s.ok()) return s;
        std::string resolved = manifest_.Resolve(chapter.text.path);
        if (chapter.encoding == TextEncoding::kRaw) {
            out->filePath = resolved;
            return Status::Ok();
        }
        std::ifstream in(resolved, std::ios::binary);
        std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            return Status::IoError(At(chapter.text.line) + field + " \"" + chapter.text.path +
                                   "\": cannot read (" + resolved + ")");
        }
        EncodingReport report;
        std::optional<std::string> bytes = ChapterTextToWindows1252(utf8, options_, &report);
        auto place = [&](const EncodingError& error) {
            return resolved + ":" + std::to_string(error.line) + ":" +
                   std::to_string(error.column) + ": " + error.what;
        };
        if (report.invalid) {
            return Status::InvalidArgument(place(*report.invalid) + " (" + field +
                                           "; store it with text-encoding = "
                                           "\"raw\" if the file is already in the book's "
                                           "encoding)");
        }
        for (const EncodingError& error : report.unencodable)
            Note(place(error) + " (" + field + ")");
        unencodableCount_ += report.unencodableCount;
        out->bytes = Normalised(bytes.value_or(std::string()));
        return Status::Ok();
    }

private:
    // A Unicode book holds its converted texts in NFC, so that text written decomposed shows,
    // finds and compares as the same text written composed. A Windows-1252 conversion composes
    // what that encoding holds itself; texts stored raw are never converted.
    std::string Normalised(const std::string& converted) const {
        return encoding_ == BookEncoding::kUnicode ? ToNfc(converted) : converted;
    }

    void Note(std::string place) {
        if (unencodable_.size() < EncodingReport::kListedMax)
            unencodable_.push_back(std::move(place));
    }

    std::string At(int line) const {
        return manifest_.path + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
    }

    const Manifest& manifest_;
    BookEncoding encoding_;
    EncodingOptions options_;
    std::ostream& warnings_;
    std::vector<std::string> unencodable_;  // the first kListedMax places
    int64_t unencodableCount_ = 0;
};

// The pictures and sounds of the book just written, for the judge: each with its range in the
// written file (ranges in the writer's file order, see WriteBook: background, music, then
// text, picture, sound per chapter) and the manifest line that names it. Absent and empty
// items are left out: the reader loads nothing for them.
std::vector<ItemToJudge> ItemsToJudge(const Manifest& manifest, const BookSource& book,
                                      const std::vector<ItemRange>& ranges) {
    std::vector<ItemToJudge> items;
    auto add = [&](const BookItemSource& source, size_t index, JudgedRole role, int line,
                   int chapter) {
        if (source.absent() || index >= ranges.size() || ranges[index].start >= ranges[index].end)
            return;
        const std::string title = chapter > 0 ? book.chapters[size_t(chapter - 1)].title : "";
        items.push_back(
            ItemToJudge{role, source.name, ranges[index], chapter, title, line, book.encoding});
    };
    add(book.background, 0, JudgedRole::kBackground, manifest.background.line, 0);
    add(book.music, 1, JudgedRole::kMusic, manifest.music.line, 0);
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        const int line = i < manifest.chapters.size() ? manifest.chapters[i].line : 0;
        const int pictureLine =
            i < manifest.chapters.size() ? manifest.chapters[i].picture.line : line;
        const int soundLine = i < manifest.chapters.size() ? manifest.chapters[i].sound.line : line;
        add(book.chapters[i].picture, 2 + 3 * i + 1, JudgedRole::kChapterPicture, pictureLine,
            int(i + 1));
        add(book.chapters[i].sound, 2 + 3 * i + 2, JudgedRole::kChapterSound, soundLine,
            int(i + 1));
    }
    return items;
}

// The manifest's texts in one encoding, into book, each chapter text held to largestChapter
// (bytes); the warnings go to `warnings`. The count of characters Windows-1252 could not hold,
// when refused, goes to *unencodable.
Status ConvertBook(const Manifest& manifest, BookEncoding encoding, int64_t largestChapter,
                   std::ostream& warnings, BookSource* made, int64_t* unencodable,
                   std::string* firstUnencodable) {
    Converter convert(manifest, encoding, warnings);
    BookSource& book = *made;
    book.encoding = encoding;
    Status s = convert.Line(manifest.title, "title", manifest.titleLine, &book.title);
    if (s.ok())
        s = convert.Line(manifest.subtitle, "subtitle", manifest.subtitleLine, &book.subtitle);
    if (s.ok()) {
        s = convert.Colour(manifest.windowColour, "window-colour", manifest.windowColourLine,
                           &book.windowColour);
    }
    if (s.ok()) {
        s = convert.Colour(manifest.textColour, "text-colour", manifest.textColourLine,
                           &book.textColour);
    }
    if (s.ok()) s = convert.Item(manifest.background, "background", &book.background);
    if (s.ok()) s = convert.Item(manifest.music, "music", &book.music);
    if (!s.ok()) return s;
    convert.WarnIfCut(book.title, "title", manifest.titleLine);
    convert.WarnIfCut(book.subtitle, "subtitle", manifest.subtitleLine);
    book.allowCopy = manifest.allowCopy;
    book.allowPrint = manifest.allowPrint;
    book.showInstruction = manifest.showInstruction;
    convert.Warn(manifest.textColourLine,
                 ColourContrastWarning(book.windowColour, book.textColour, book.showInstruction,
                                       manifest.background.present()));
    // A picture or sound used in many places is stored once: books stay as small as their items.
    book.shareIdenticalItems = true;
    book.details = manifest.details;

    for (size_t i = 0; i < manifest.chapters.size(); ++i) {
        const ManifestChapter& chapter = manifest.chapters[i];
        std::string which = "chapter " + std::to_string(i + 1) + " ";
        BookChapterSource out;
        s = convert.Line(chapter.title, which + "title", chapter.line, &out.title);
        if (s.ok())
            s = convert.Line(chapter.source, which + "source", chapter.line, &out.sourcePath,
                             Converter::Text::kPath);
        if (s.ok()) s = convert.ChapterText(chapter, which + "text", &out.text);
        if (s.ok())
            s = ShownChapterCheck(out.text, largestChapter, manifest.path, chapter.text.line,
                                  which);
        if (s.ok()) s = convert.Item(chapter.picture, which + "picture", &out.picture);
        if (s.ok()) s = convert.Item(chapter.sound, which + "sound", &out.sound);
        if (!s.ok()) return s;
        convert.WarnIfCut(out.title, which + "title", chapter.line);
        if (std::string warning = ChapterTitleWarning(out.title); !warning.empty())
            convert.Warn(chapter.line, "chapter " + std::to_string(i + 1) + ": " + warning);
        book.chapters.push_back(std::move(out));
    }
    *unencodable = convert.unencodableCount();
    if (!convert.unencodablePlaces().empty()) *firstUnencodable = convert.unencodablePlaces()[0];
    return convert.Unencodable();
}

}  // namespace

Status MakeBook(const Manifest& manifest, const std::string& readerPath, const std::string& outPath,
                std::ostream& warnings) {
    // Windows-1252 unless the manifest asks for Unicode: such a book reads the same in every
    // reader, old ones included. A book left to choose becomes a Unicode book when a character
    // does not fit, unless the maker named a stand-in for such characters.
    BookEncoding encoding = manifest.encoding == ManifestEncoding::kUnicode
                                ? BookEncoding::kUnicode
                                : BookEncoding::kWindows1252;
    // The reader in front is the one whose bound the chapters are held to.
    const int64_t largestChapter = LargestShownChapterOfProgramAt(readerPath);
    BookSource book;
    std::ostringstream said;
    int64_t unencodable = 0;
    std::string firstUnencodable;
    Status s = ConvertBook(manifest, encoding, largestChapter, said, &book, &unencodable,
                           &firstUnencodable);
    // A Windows-1252 title that begins with the mark's bytes would read as a Unicode book's.
    const bool markInTitle = s.ok() && book.title.starts_with(kUnicodeMark);
    if (manifest.encoding == ManifestEncoding::kChosen &&
        ((!s.ok() && unencodable > 0 && manifest.unencodable.unencodable == Unencodable::kRefuse) ||
         markInTitle)) {
        encoding = BookEncoding::kUnicode;
        book = BookSource{};
        said.str("");
        int64_t none = 0;
        std::string unused;
        s = ConvertBook(manifest, encoding, largestChapter, said, &book, &none, &unused);
        if (s.ok() && !markInTitle) {
            warnings << "a Unicode book (UTF-8): " << unencodable
                     << (unencodable == 1 ? " character has" : " characters have")
                     << " no Windows-1252 form, the first at " << firstUnencodable << "\n";
        }
    }
    warnings << said.str();
    if (!s.ok()) return s;
    // The reader opens on its chapter list; with nothing in it, the book shows nothing at all.
    if (manifest.chapters.empty()) {
        return Status::InvalidArgument(
            "the manifest lists no chapters (no [[chapter]] table): a book without chapters "
            "opens on an empty list and has nothing to read");
    }

    // The reader's decoders judge the pictures and sounds in the finished book before it
    // takes outPath's place; one they refuse leaves no book behind.
    Status judged;
    auto judge = [&](const std::string& temporaryPath, const std::vector<ItemRange>& ranges) {
        judged = JudgeMadeItems(ItemsToJudge(manifest, book, ranges), manifest.path, temporaryPath,
                                warnings);
        return judged;
    };
    if (Status w = WriteBook(readerPath, book, outPath, judge); !w.ok()) {
        if (!judged.ok()) return w;
        return Status::IoError("cannot make " + outPath + ": " + w.message());
    }
    return Status::Ok();
}

}  // namespace quire
