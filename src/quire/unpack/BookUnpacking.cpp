#include "quire/unpack/BookUnpacking.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "container/BookSession.h"
#include "container/ColourNames.h"
#include "container/ReplacingFile.h"
#include "container/StagedDirectory.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/inspect/RepeatedProblemLimit.h"
#include "quire/manifest/Manifest.h"
#include "quire/manifest/ManifestFormat.h"
#include "quire/unpack/ItemFileNames.h"
#include "runtime/FileContext.h"
#include "runtime/ShortString.h"
#include "runtime/UntypedFile.h"

namespace quire {

namespace {

namespace fs = std::filesystem;

constexpr char kManifestName[] = "manifest.toml";
constexpr size_t kCopyBufferSize = size_t{64} * 1024;

// Copies bytes [range) of the book into a new file; the range was checked to lie inside the
// stored items, so a short read means the file changed under us.
Status CopyRange(UntypedFile& book, const ItemRange& range, const std::string& path) {
    ReplacingFile out(path);
    if (Status s = out.Open(); !s.ok()) return s;
    std::vector<char> buffer(kCopyBufferSize);
    book.Seek(range.start);
    int64_t left = int64_t(range.end) - range.start;
    while (left > 0) {
        size_t want = size_t(std::min<int64_t>(left, int64_t(buffer.size())));
        size_t got = book.BlockRead(buffer.data(), want);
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

// The directory must be empty or not yet exist; the folders it goes in are made.
Status CheckDirectory(const std::string& directory) {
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
    const fs::path parent = fs::path(directory).parent_path();
    if (!parent.empty() && !fs::exists(parent, error) && !fs::create_directories(parent, error)) {
        return Status::IoError(directory + ": cannot create: " + error.message());
    }
    return Status::Ok();
}

class Unpacker {
public:
    Unpacker(UntypedFile& book, std::string directory)
        : book_(book), directory_(std::move(directory)), names_(directory_) {
        names_.Reserve(kManifestName);
    }

    // Set by the header, before any name is read.
    void SetEncoding(BookEncoding encoding) {
        encoding_ = encoding;
        names_.SetEncoding(encoding);
    }
    std::string Utf8(std::string_view bytes) const { return BookTextToUtf8(bytes, encoding_); }

    // Writes the item's bytes under a safe name and describes it for the manifest.
    Status Item(const CheckedItem& item, const std::string& fallback, ManifestItem* out) {
        if (!item.present()) return Status::Ok();
        out->path = names_.Allocate(item.name, fallback);
        out->name = Utf8(item.name);
        return CopyRange(book_, item.range, directory_ + "/" + out->path);
    }

    Status Text(const CheckedChapter& chapter, int number, ManifestChapter* out) {
        std::string fallback = "chapter-" + std::to_string(number) + ".txt";
        out->text.path = names_.Allocate(chapter.source, fallback);
        out->text.name = out->text.path;
        out->source = Utf8(chapter.source);
        return CopyRange(book_, chapter.text, directory_ + "/" + out->text.path);
    }

private:
    UntypedFile& book_;
    std::string directory_;
    ItemFileNames names_;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
};

// The first reading: whether the book is clear enough to unpack, and the notes to give on it,
// the first of each kind only, so that neither grows with the book.
class UnpackSurvey : public ContentsCheckSink {
public:
    void Header(const CheckedHeader& header) override { encoding_ = header.encoding; }
    BookEncoding encoding() const { return encoding_; }

    void Problem(const ContentsProblem& problem) override {
        if (problem.blocking) {
            if (blocking_.size() < kBlockingShown) blocking_.push_back(problem);
            ++blockingCount_;
        } else if (limit_.Admit(problem.kind)) {
            notes_.push_back(problem);
        }
    }

    bool blocked() const { return blockingCount_ > 0; }
    const std::vector<ContentsProblem>& blocking() const { return blocking_; }

    void WriteNotes(const std::string& bookPath, std::ostream& warnings) {
        for (const ContentsProblem& problem : notes_) {
            warnings << bookPath << ":" << problem.line << ": note: " << problem.message << "\n";
        }
        for (const std::string& line : limit_.Summary()) {
            warnings << bookPath << ": note: " << line << "\n";
        }
    }

    static constexpr size_t kBlockingShown = 4;  // one more than a refusal names

private:
    std::vector<ContentsProblem> blocking_;
    int64_t blockingCount_ = 0;
    std::vector<ContentsProblem> notes_;
    RepeatedProblemLimit limit_;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
};

// The second reading: each item copied out and its manifest lines written as the contents name
// it, so that only one chapter is held at a time. The first failure stops the copying; a
// blocking problem now (the book changed since the first reading) is one too.
class UnpackWriter : public ContentsCheckSink {
public:
    UnpackWriter(std::string bookPath, Unpacker& unpack, ReplacingFile& manifestFile,
                 std::string comment)
        : bookPath_(std::move(bookPath)),
          unpack_(unpack),
          manifestFile_(manifestFile),
          comment_(std::move(comment)) {}

    // Whole details go into the manifest; damaged ones are left out (the survey's notes say so).
    void Begin(const ContentsLocation& location) override {
        details_ = ReadBookDetails(bookPath_, location);
    }

    void Header(const CheckedHeader& header) override {
        if (!status_.ok()) return;
        unpack_.SetEncoding(header.encoding);
        auto Utf8 = [&](std::string_view bytes) { return unpack_.Utf8(bytes); };
        Manifest manifest;
        if (details_.state == DetailsReading::State::kRead) manifest.details = details_.details;
        // A Unicode book says so: its texts are stored as they are (raw), and titles that
        // Windows-1252 holds would not make `make` choose Unicode on their own.
        if (header.encoding == BookEncoding::kUnicode)
            manifest.encoding = ManifestEncoding::kUnicode;
        manifest.title = Utf8(header.title);
        manifest.subtitle = Utf8(header.subtitle);
        manifest.windowColour = Utf8(header.windowColour);
        manifest.textColour = Utf8(header.textColour);
        manifest.allowUnknownColours =
            !LookUpColour(header.windowColour) || !LookUpColour(header.textColour);
        manifest.allowCopy = header.optionLines[0] == "1";
        manifest.allowPrint = header.optionLines[1] == "1";
        manifest.showInstruction = header.optionLines[2] == "1";
        status_ = unpack_.Item(header.background, "background.bmp", &manifest.background);
        if (status_.ok()) status_ = unpack_.Item(header.music, "music.mid", &manifest.music);
        if (status_.ok()) status_ = Write(FormatManifest(manifest, comment_, "raw"));
    }

    void Chapter(int number, const CheckedChapter& chapter) override {
        if (!status_.ok()) return;
        std::string stem = "chapter-" + std::to_string(number);
        ManifestChapter out;
        out.title = unpack_.Utf8(chapter.title);
        out.encoding = TextEncoding::kRaw;
        status_ = unpack_.Text(chapter, number, &out);
        if (status_.ok())
            status_ = unpack_.Item(chapter.picture, stem + "-picture.bmp", &out.picture);
        if (status_.ok()) status_ = unpack_.Item(chapter.sound, stem + "-sound.wav", &out.sound);
        if (status_.ok()) status_ = Write(FormatManifestChapter(out));
    }

    void Problem(const ContentsProblem& problem) override {
        if (status_.ok() && problem.blocking) {
            status_ = Status::Corrupt(
                "the book changed while it was unpacked: " +
                (problem.line > 0 ? "line " + std::to_string(problem.line) + ": " : std::string()) +
                problem.message);
        }
    }

    const Status& status() const { return status_; }

private:
    // A manifest `make` would refuse to read is not written at all.
    Status Write(const std::string& text) {
        written_ += int64_t(text.size());
        if (written_ > kManifestMaxBytes) {
            return Status::Unsupported(
                "the manifest would be larger than the " + std::to_string(kManifestMaxBytes >> 20) +
                " MiB `quire make` reads (too many chapters, or titles too long, for one "
                "manifest), so the book is not unpacked");
        }
        return manifestFile_.Write(text);
    }

    std::string bookPath_;
    DetailsReading details_;
    Unpacker& unpack_;
    ReplacingFile& manifestFile_;
    int64_t written_ = 0;
    std::string comment_;
    Status status_;
};

}  // namespace

std::string BlockingProblemsMessage(const std::string& bookPath,
                                    const std::vector<ContentsProblem>& blocking) {
    std::string message = bookPath + ": the contents have problems that leave its items unclear";
    int shown = 0;
    for (const ContentsProblem& problem : blocking) {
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
    UnpackSurvey survey;
    ContentsVerdict verdict;
    if (Status s = CheckContents(bookPath, survey, &verdict); !s.ok()) return s;
    if (survey.blocked())
        return Status::Corrupt(BlockingProblemsMessage(bookPath, survey.blocking()));
    if (Status s = CheckDirectory(directory); !s.ok()) return s;
    // Everything is written into a hidden folder beside the directory, which takes its name at
    // the end: a failed, interrupted or full-disk unpack leaves nothing, and can be run again.
    StagedDirectory staged(directory);
    if (Status s = staged.Open(); !s.ok()) return s;

    FileContext context;
    UntypedFile book(context);
    if (Status s = OpenBookFile(bookPath, book); !s.ok()) return s;
    Unpacker unpack(book, staged.path());

    std::string bookName = fs::path(bookPath).filename().string();
    const char* encoding = survey.encoding() == BookEncoding::kUnicode ? "UTF-8" : "Windows-1252";
    std::string comment = "Unpacked by `quire unpack` from " + bookName +
                          ". Chapter texts are stored as they are in the book (" + encoding +
                          ").\n"
                          "Rebuild: quire make " +
                          std::string(kManifestName) + " -o " + bookName + " --reader READER";
    ReplacingFile manifestFile(staged.path() + "/" + kManifestName);
    if (Status s = manifestFile.Open(); !s.ok()) return s;
    UnpackWriter writer(bookPath, unpack, manifestFile, comment);
    ContentsVerdict again;
    if (Status s = CheckContents(bookPath, writer, &again); !s.ok()) return s;
    if (!writer.status().ok()) return writer.status();
    if (Status s = manifestFile.Commit(/*executable=*/false); !s.ok()) return s;
    if (Status s = staged.Commit(); !s.ok()) return s;

    if (!verdict.laidOutAsWritten) {
        warnings << bookPath << ": note: the book is not laid out as `quire make` lays books "
                 << "out, so a book made from the manifest holds the same items and settings "
                 << "but not the same bytes\n";
    }
    survey.WriteNotes(bookPath, warnings);
    return Status::Ok();
}

}  // namespace quire
