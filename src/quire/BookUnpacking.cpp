/*
 * Unpacks a checked book into a directory: one file for each present item and chapter text, plus a
 * manifest from which quire make can rebuild the book. UnpackBook checks the contents first and
 * stops on blocking problems, then prepares a new or empty directory. It then drives Unpacker,
 * which gets file names from ItemFileNames and copies each byte range with CopyRange. The manifest
 * is written last, after every item file. The non-blocking problems are then reported as notes,
 * with RepeatedProblemLimit deciding which ones are printed.
 */
#include "quire/BookUnpacking.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "container/BookSession.h"
#include "container/ColourNames.h"
#include "container/ReplacingFile.h"
#include "quire/ContentsCheck.h"
#include "quire/ItemFileNames.h"
#include "quire/Manifest.h"
#include "quire/ManifestFormat.h"
#include "quire/RepeatedProblemLimit.h"
#include "runtime/CodePage.h"
#include "runtime/FileContext.h"
#include "runtime/ShortString.h"
#include "runtime/UntypedFile.h"

namespace quire {

namespace {

namespace fs = std::filesystem;

constexpr char kManifestName[] = "manifest.toml";
constexpr size_t kCopyBufferSize = size_t{64} * 1024;

std::string Utf8(std::string_view bytes) { return DecodeWindows1252ToUtf8(bytes); }

// Copies bytes [range) of the book into a new file; the range was checked to lie inside the
// stored items, so a short read means the file changed under us.
Status CopyRange(UntypedFile& book, const ItemRange& range, const std::string& path) {
    // Copies in chunks of at most kCopyBufferSize bytes and commits the output only after the
    // whole range is written.
    ReplacingFile out(path);
    if (Status s = out.Open(); !s.ok()) return s;
    std::vector<char> buffer(kCopyBufferSize);
    book.Seek(range.start);
    int64_t left = int64_t(range.end) - range.start;
    while (left > 0) {
        // Example: a 150000-byte range reads 65536, 65536 and then 18928 bytes.
        size_t want = size_t(std::min<int64_t>(left, int64_t(buffer.size())));
        size_t got = book.BlockRead(buffer.data(), want);
        // A zero read before the range is done means the file is shorter than when it was checked;
        // the pending file error is dropped in favour of a message naming the range.
        if (got == 0) {
            book.context().DiscardPending();
            return Status::IoError(book.path() + ": cannot read bytes " +
                                   std::to_string(range.start) + " to " +
                                   std::to_string(range.end));
        }
        if (Status s = out.Write(buffer.data(), got); !s.ok()) return s;
        left -= int64_t(got);
    }
    return out.Commit(/*executable=*/false);
}

// A missing directory is created with its parents, and an existing empty one is used; a file or a
// non-empty directory is refused.
Status PrepareDirectory(const std::string& directory) {
    std::error_code error;
    if (fs::exists(directory, error)) {
        if (!fs::is_directory(directory, error)) {
            return Status::InvalidArgument(directory + ": exists and is not a directory");
        }
        if (!fs::is_empty(directory, error)) {
            return Status::InvalidArgument(directory +
                                           ": is not empty; unpack into a new or "
                                           "empty directory");
        }
        return Status::Ok();
    }
    if (!fs::create_directories(directory, error)) {
        return Status::IoError(directory + ": cannot create: " + error.message());
    }
    return Status::Ok();
}

class Unpacker {
public:
    Unpacker(UntypedFile& book, std::string directory)
        : book_(book), directory_(std::move(directory)) {
        // The manifest's name is reserved first so no item file can be given it.
        names_.Reserve(kManifestName);
    }

    // Writes the item's bytes under a safe name and describes it for the manifest.
    Status Item(const CheckedItem& item, const std::string& fallback, ManifestItem* out) {
        // An absent item leaves out untouched and writes no file.
        if (!item.present()) return Status::Ok();
        // Allocate gets the item's name from the book and a fallback; path is the file written,
        // while name keeps the book's name decoded to UTF-8.
        out->path = names_.Allocate(item.name, fallback);
        out->name = Utf8(item.name);
        return CopyRange(book_, item.range, directory_ + "/" + out->path);
    }

    Status Text(const CheckedChapter& chapter, int number, ManifestChapter* out) {
        std::string fallback = "chapter-" + std::to_string(number) + ".txt";
        // A text's file name comes from the chapter's source entry, and its manifest name is that
        // same file name.
        out->text.path = names_.Allocate(chapter.source, fallback);
        out->text.name = out->text.path;
        out->source = Utf8(chapter.source);
        return CopyRange(book_, chapter.text, directory_ + "/" + out->text.path);
    }

private:
    UntypedFile& book_;
    std::string directory_;
    ItemFileNames names_;
};

}  // namespace

// Lists at most three blocking problems, adding "..." when a fourth exists; problems with no line
// get no "line N:" prefix.
std::string BlockingProblemsMessage(const std::string& bookPath, const CheckedContents& book) {
    std::string message = bookPath + ": the contents have problems that leave its items unclear";
    int shown = 0;
    for (const ContentsProblem& problem : book.problems) {
        if (!problem.blocking) continue;
        if (++shown > 3) {
            message += "\n  ...";
            break;
        }
        message +=
            "\n  " +
            (problem.line > 0 ? "line " + std::to_string(problem.line) + ": " : std::string()) +
            problem.message;
    }
    return message + "\n  (`quire check " + bookPath + "` lists them all)";
}

Status UnpackBook(const std::string& bookPath, const std::string& directory,
                  std::ostream& warnings) {
    CheckedContents contents;
    if (Status s = CheckContents(bookPath, &contents); !s.ok()) return s;
    if (contents.HasBlockingProblem()) {
        return Status::Corrupt(BlockingProblemsMessage(bookPath, contents));
    }
    if (Status s = PrepareDirectory(directory); !s.ok()) return s;

    FileContext context;
    UntypedFile book(context);
    if (Status s = OpenBookFile(bookPath, book); !s.ok()) return s;
    Unpacker unpack(book, directory);

    Manifest manifest;
    manifest.title = Utf8(contents.title);
    manifest.subtitle = Utf8(contents.subtitle);
    manifest.windowColour = Utf8(contents.windowColour);
    manifest.textColour = Utf8(contents.textColour);
    // allowUnknownColours is set only when LookUpColour fails for either colour, so books with
    // known colours get a manifest without it.
    manifest.allowUnknownColours =
        !LookUpColour(contents.windowColour) || !LookUpColour(contents.textColour);
    // An option is on only for the exact text "1"; any other line is off.
    manifest.allowCopy = contents.optionLines[0] == "1";
    manifest.allowPrint = contents.optionLines[1] == "1";
    manifest.showInstruction = contents.optionLines[2] == "1";
    Status s = unpack.Item(contents.background, "background.bmp", &manifest.background);
    if (s.ok()) s = unpack.Item(contents.music, "music.mid", &manifest.music);
    // The loop stops at the first failure; the chapter in progress is still pushed, but the
    // function returns before any manifest is written.
    for (size_t i = 0; s.ok() && i < contents.chapters.size(); ++i) {
        const CheckedChapter& chapter = contents.chapters[i];
        int number = int(i + 1);
        std::string stem = "chapter-" + std::to_string(number);
        ManifestChapter out;
        out.title = Utf8(chapter.title);
        // Texts are copied byte for byte, matching the "raw" passed to FormatManifest and the
        // comment's note on Windows-1252.
        out.encoding = TextEncoding::kRaw;
        s = unpack.Text(chapter, number, &out);
        if (s.ok()) s = unpack.Item(chapter.picture, stem + "-picture.bmp", &out.picture);
        if (s.ok()) s = unpack.Item(chapter.sound, stem + "-sound.wav", &out.sound);
        manifest.chapters.push_back(std::move(out));
    }
    if (!s.ok()) return s;

    std::string bookName = fs::path(bookPath).filename().string();
    std::string comment = "Unpacked by `quire unpack` from " + bookName +
                          ". Chapter texts are stored as they are in the book (Windows-1252).\n"
                          "Rebuild: quire make " +
                          std::string(kManifestName) + " -o " + bookName + " --reader READER";
    // Written only after every item file exists, so a failed copy leaves no manifest behind.
    ReplacingFile manifestFile(directory + "/" + kManifestName);
    s = manifestFile.Open();
    if (s.ok()) s = manifestFile.Write(FormatManifest(manifest, comment, "raw"));
    if (s.ok()) s = manifestFile.Commit(/*executable=*/false);
    if (!s.ok()) return s;

    // Any layout other than the one laidOutAsWritten stands for means a rebuilt book has the same
    // items and settings but different bytes.
    if (!contents.laidOutAsWritten) {
        warnings << bookPath << ": note: the book is not laid out as `quire make` lays books "
                 << "out, so a book made from the manifest holds the same items and settings "
                 << "but not the same bytes\n";
    }
    RepeatedProblemLimit limit;
    for (const ContentsProblem& problem : contents.problems) {
        // RepeatedProblemLimit decides, by problem kind, which notes are printed; its Summary
        // lines follow the loop.
        if (!limit.Admit(problem.kind)) continue;
        // The line is printed as given, so a problem without a place shows as ":0:".
        warnings << bookPath << ":" << problem.line << ": note: " << problem.message << "\n";
    }
    for (const std::string& line : limit.Summary()) {
        warnings << bookPath << ": note: " << line << "\n";
    }
    return Status::Ok();
}

}  // namespace quire
