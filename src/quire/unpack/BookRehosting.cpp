#include "quire/unpack/BookRehosting.h"

#include <algorithm>
#include <vector>

#include "container/BookHeader.h"
#include "container/BookStreamWriter.h"
#include "container/ShownChapterSize.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/text/CodePages.h"
#include "quire/unpack/BookUnpacking.h"
#include "runtime/ReadOnlyFile.h"
#include "runtime/ShortString.h"

namespace quire {

namespace {

BookItemSource FromOldBook(const std::string& oldPath, const CheckedItem& item) {
    BookItemSource source;
    if (!item.present()) return source;  // absent: written as "[none]"
    source.name = item.name;
    source.filePath = oldPath;
    source.fileOffset = item.range.start;
    source.fileLength = int64_t(item.range.end) - item.range.start;
    return source;
}

// The old book's text of range, read in codePage, as UTF-8 for a Unicode book: in memory, as
// a chapter the reader shows is. A range past the file's end is clipped as the reader clips it.
Status RecodedText(const std::string& oldPath, const ItemRange& range, const CodePage& codePage,
                   BookItemSource* text) {
    ReadOnlyFile file;
    if (Status s = file.Open(oldPath); !s.ok()) return s;
    const int64_t end = std::min<int64_t>(range.end, file.size());
    std::string bytes(size_t(std::max<int64_t>(0, end - range.start)), '\0');
    if (!bytes.empty()) {
        if (Status s = file.ReadAt(range.start, bytes.data(), bytes.size()); !s.ok())
            return Status::IoError(oldPath + ": " + s.message());
    }
    *text = BookItemSource{};
    text->bytes = CodePageToUtf8(bytes, codePage);
    return Status::Ok();
}

// Hands the old book to the writer as its contents name it, the header and then one chapter
// at a time, every item read by its range from the old file; gathers the first blocking
// problems for a refusal, and refuses the first chapter the new reader would not show.
class RehostPass : public ContentsCheckSink {
public:
    RehostPass(std::string oldPath, std::string readerPath, const CodePage* codePage,
               BookStreamWriter& writer)
        : oldPath_(std::move(oldPath)),
          readerPath_(std::move(readerPath)),
          codePage_(codePage),
          writer_(writer),
          largestChapter_(LargestShownChapterOfProgramAt(readerPath_)) {}

    // The details go along as they are; damaged ones (check names them) stay behind.
    void Begin(const ContentsLocation& location) override {
        details_ = ReadBookDetails(oldPath_, location);
    }

    void Header(const CheckedHeader& old) override {
        BookSource header;
        if (details_.state == DetailsReading::State::kRead) header.details = details_.details;
        if (codePage_ && old.encoding == BookEncoding::kUnicode) {
            status_ = Status::InvalidArgument(
                "a Unicode book, whose text is UTF-8 in any code page: --code-page is for "
                "Windows-1252 books");
            begun_ = true;
            return;
        }
        header.encoding = codePage_ ? BookEncoding::kUnicode : old.encoding;
        header.title = Recoded(old.title);
        header.subtitle = Recoded(old.subtitle);
        header.windowColour = old.windowColour;
        header.textColour = old.textColour;
        header.background = FromOldBook(old.background);
        header.music = FromOldBook(old.music);
        header.allowCopy = IsOptionOn(CutTo(old.optionLines[0]));
        header.allowPrint = IsOptionOn(CutTo(old.optionLines[1]));
        header.showInstruction = IsOptionOn(CutTo(old.optionLines[2]));
        status_ = writer_.Begin(readerPath_, header);
        begun_ = true;
    }

    void Chapter(int number, const CheckedChapter& chapter) override {
        if (!begun_ || !status_.ok() || !refusal_.ok()) return;
        BookChapterSource out;
        out.title = Recoded(chapter.title);
        out.sourcePath = Recoded(chapter.source);
        if (codePage_) {
            status_ = RecodedText(oldPath_, chapter.text, *codePage_, &out.text);
            if (!status_.ok()) return;
        } else {
            out.text = FromOldBook(CheckedItem{".", chapter.text, chapter.line});
        }
        out.text.name.clear();  // a text has no name line
        const int64_t size = codePage_ ? int64_t(out.text.bytes.size()) : out.text.fileLength;
        if (const std::string reason = ChapterTooLargeReason(size, largestChapter_);
            !reason.empty()) {
            refusal_ = Status::InvalidArgument(oldPath_ + ": chapter " + std::to_string(number) +
                                               " text is larger than the reader shows: " + reason);
            return;
        }
        out.picture = FromOldBook(chapter.picture);
        out.sound = FromOldBook(chapter.sound);
        status_ = writer_.AddChapter(out);
    }

    void Problem(const ContentsProblem& problem) override {
        if (!problem.blocking) return;
        if (blocking_.size() < 4) blocking_.push_back(problem);  // one more than a refusal names
    }

    bool blocked() const { return !blocking_.empty(); }
    // Ok unless a chapter is larger than the new reader shows.
    const Status& refusal() const { return refusal_; }
    const std::vector<ContentsProblem>& blocking() const { return blocking_; }
    // What the writer said; a book whose header never came is not written at all.
    Status status() const {
        if (!begun_) return Status::Corrupt("the contents block ends before its header does");
        return status_;
    }

private:
    // A line of the old book as the new one holds it: UTF-8 when read in a code page.
    std::string Recoded(const std::string& line) const {
        return codePage_ ? CodePageToUtf8(line, *codePage_) : line;
    }
    BookItemSource FromOldBook(const CheckedItem& item) const {
        BookItemSource source = quire::FromOldBook(oldPath_, item);
        source.name = Recoded(source.name);
        return source;
    }

    std::string oldPath_;
    std::string readerPath_;
    const CodePage* codePage_;
    BookStreamWriter& writer_;
    DetailsReading details_;
    int64_t largestChapter_;  // the new reader's, in bytes
    Status status_;
    Status refusal_;
    bool begun_ = false;
    std::vector<ContentsProblem> blocking_;
};

}  // namespace

Status RehostBook(const std::string& oldPath, const std::string& readerPath,
                  const std::string& newPath, const CodePage* codePage) {
    // Read through once to see that the book is clear and that the new one fits, before a byte
    // of it is written; then again to write it.
    BookStreamWriter measure(newPath, BookStreamWriter::Mode::kMeasure);
    RehostPass survey(oldPath, readerPath, codePage, measure);
    ContentsVerdict verdict;
    if (Status s = CheckContents(oldPath, survey, &verdict); !s.ok()) return s;
    if (survey.blocked()) {
        return Status::Corrupt(BlockingProblemsMessage(oldPath, survey.blocking()));
    }
    if (!survey.refusal().ok()) return survey.refusal();
    Status written = survey.status();
    if (written.ok()) written = measure.Finish();

    if (written.ok()) {
        BookStreamWriter write(newPath, BookStreamWriter::Mode::kWrite);
        RehostPass copy(oldPath, readerPath, codePage, write);
        ContentsVerdict again;
        if (Status s = CheckContents(oldPath, copy, &again); !s.ok()) return s;
        if (copy.blocked()) {
            return Status::Corrupt(oldPath + ": the book changed while it was rehosted");
        }
        if (!copy.refusal().ok()) return copy.refusal();
        written = copy.status();
        if (written.ok()) written = write.Finish();
    }
    if (!written.ok()) return Status::IoError("cannot write " + newPath + ": " + written.message());
    return Status::Ok();
}

}  // namespace quire
