#include "quire/unpack/BookRehosting.h"

#include <vector>

#include "container/BookHeader.h"
#include "container/BookStreamWriter.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/unpack/BookUnpacking.h"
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

// Hands the old book to the writer as its contents name it, the header and then one chapter
// at a time, every item read by its range from the old file; gathers the first blocking
// problems for a refusal.
class RehostPass : public ContentsCheckSink {
public:
    RehostPass(std::string oldPath, std::string readerPath, BookStreamWriter& writer)
        : oldPath_(std::move(oldPath)), readerPath_(std::move(readerPath)), writer_(writer) {}

    // The details go along as they are; damaged ones (check names them) stay behind.
    void Begin(const ContentsLocation& location) override {
        details_ = ReadBookDetails(oldPath_, location);
    }

    void Header(const CheckedHeader& old) override {
        BookSource header;
        if (details_.state == DetailsReading::State::kRead) header.details = details_.details;
        header.encoding = old.encoding;
        header.title = old.title;
        header.subtitle = old.subtitle;
        header.windowColour = old.windowColour;
        header.textColour = old.textColour;
        header.background = FromOldBook(oldPath_, old.background);
        header.music = FromOldBook(oldPath_, old.music);
        header.allowCopy = IsOptionOn(CutTo(old.optionLines[0]));
        header.allowPrint = IsOptionOn(CutTo(old.optionLines[1]));
        header.showInstruction = IsOptionOn(CutTo(old.optionLines[2]));
        status_ = writer_.Begin(readerPath_, header);
        begun_ = true;
    }

    void Chapter(int /*number*/, const CheckedChapter& chapter) override {
        if (!begun_ || !status_.ok()) return;
        BookChapterSource out;
        out.title = chapter.title;
        out.sourcePath = chapter.source;
        out.text = FromOldBook(oldPath_, CheckedItem{".", chapter.text, chapter.line});
        out.text.name.clear();  // a text has no name line
        out.picture = FromOldBook(oldPath_, chapter.picture);
        out.sound = FromOldBook(oldPath_, chapter.sound);
        status_ = writer_.AddChapter(out);
    }

    void Problem(const ContentsProblem& problem) override {
        if (!problem.blocking) return;
        if (blocking_.size() < 4) blocking_.push_back(problem);  // one more than a refusal names
    }

    bool blocked() const { return !blocking_.empty(); }
    const std::vector<ContentsProblem>& blocking() const { return blocking_; }
    // What the writer said; a book whose header never came is not written at all.
    Status status() const {
        if (!begun_) return Status::Corrupt("the contents block ends before its header does");
        return status_;
    }

private:
    std::string oldPath_;
    std::string readerPath_;
    BookStreamWriter& writer_;
    DetailsReading details_;
    Status status_;
    bool begun_ = false;
    std::vector<ContentsProblem> blocking_;
};

}  // namespace

Status RehostBook(const std::string& oldPath, const std::string& readerPath,
                  const std::string& newPath) {
    // Read through once to see that the book is clear and that the new one fits, before a byte
    // of it is written; then again to write it.
    BookStreamWriter measure(newPath, BookStreamWriter::Mode::kMeasure);
    RehostPass survey(oldPath, readerPath, measure);
    ContentsVerdict verdict;
    if (Status s = CheckContents(oldPath, survey, &verdict); !s.ok()) return s;
    if (survey.blocked()) {
        return Status::Corrupt(BlockingProblemsMessage(oldPath, survey.blocking()));
    }
    Status written = survey.status();
    if (written.ok()) written = measure.Finish();

    if (written.ok()) {
        BookStreamWriter write(newPath, BookStreamWriter::Mode::kWrite);
        RehostPass copy(oldPath, readerPath, write);
        ContentsVerdict again;
        if (Status s = CheckContents(oldPath, copy, &again); !s.ok()) return s;
        if (copy.blocked()) {
            return Status::Corrupt(oldPath + ": the book changed while it was rehosted");
        }
        written = copy.status();
        if (written.ok()) written = write.Finish();
    }
    if (!written.ok()) return Status::IoError("cannot write " + newPath + ": " + written.message());
    return Status::Ok();
}

}  // namespace quire
