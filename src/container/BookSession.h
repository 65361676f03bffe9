#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/BookDetails.h"
#include "container/BookEncoding.h"
#include "container/BookHeader.h"
#include "container/BookTrailer.h"
#include "container/ChapterRecord.h"
#include "container/ChapterRecordIndex.h"
#include "container/ChapterTitles.h"
#include "container/WorkDirectory.h"
#include "container/WorkFile.h"
#include "runtime/FileContext.h"
#include "runtime/Result.h"
#include "runtime/Status.h"
#include "runtime/TextFile.h"
#include "runtime/UntypedFile.h"

namespace quire {

// One reading of a book, the same for the reader's window and for the tool: the book file
// (only ever read), the contents block extracted into its work file in a private work
// directory, the header read in start-up's steps, the chapter list, each chapter's record as
// a click on the list reads it, and the work files of an open chapter.
//
// The steps run in start-up's order: Open, ReadTitles, ReadColours, ReadBackground, ReadMusic,
// ReadOptions, ReadChapterList. They share one pending I/O error, as the old reader's files
// did: a header number that is not an integer leaves it pending, and every text read does
// nothing until it is fetched. Extracting a present background or music fetches it, so a book
// whose bad number lies in front of one reads on from there; without one the failed state
// lasts, and the options read off and the chapter list empty. The reader lets its own work run
// between the steps (showing the background, starting the music); the tool runs them all with
// ReadBook. What one reads the other reads, by construction.
class BookSession {
public:
    explicit BookSession(std::string bookPath);
    ~BookSession();
    BookSession(const BookSession&) = delete;
    BookSession& operator=(const BookSession&) = delete;

    const std::string& path() const { return path_; }

    // Opens the book for reading, checks the trailer, and extracts the contents block into its
    // work file, open for reading from its start. Fails, naming the file, when the file cannot
    // be opened or is not a regular file (kNotFound, kInvalidArgument, kIoError), fails the
    // trailer check (kCorrupt), or when the work directory cannot be made or the contents
    // cannot be extracted (kIoError). isBook() tells the first kinds from the last.
    Status Open();
    // True once the file opened and its trailer passed, whether or not the contents followed.
    bool isBook() const { return isBook_; }
    // True when Open failed in the work directory (none could be made, or the contents could
    // not be written there whole, as on a full disk): the book is not to blame.
    bool workFailed() const { return workFailed_; }
    const ContentsLocation& contents() const { return contents_; }
    // The book's details (author, language, ...) once Open has found the contents: read apart
    // from every step above, so they change nothing the old reading rules give. A book without
    // them gives kAbsent; damaged ones kIgnored with the reason.
    DetailsReading ReadDetails() const { return ReadBookDetails(path_, contents_); }
    // Known once Open succeeded: Unicode when the contents block begins with the mark, which
    // is then not part of the title. Lines are cut in characters of that encoding.
    BookEncoding encoding() const { return encoding_; }

    // The header steps. A present item comes back as its extracted work file, deleted when
    // the handle goes; an absent one as an empty handle.
    void ReadTitles();
    void ReadColours();
    WorkFile ReadBackground();
    WorkFile ReadMusic();
    void ReadOptions();
    // The chapter list's titles, then the contents work file is closed. Where the list began
    // exactly where a click looks for record 0, the record starts it passed are kept, so that
    // every chapter opens straight at its record.
    void ReadChapterList();
    // Every step above in order, work files deleted at once: what the tool lists.
    void ReadBook();
    // The header steps of ReadBook without the chapter list, which a tool then walks with
    // CountChapters and WalkChapters instead of holding it.
    void ReadHeader();

    // Right behind ReadHeader: how many entries the chapter list would have, leaving the
    // contents where they were.
    int CountChapters();
    // Right behind ReadHeader: every entry of the chapter list in order, each with its list
    // title and the record a click on it reads, exactly as ReadChapterList and ReadRecord give
    // them, one chapter at a time, so memory does not grow with the book. index is 0-based;
    // visit returns false to stop. Closes the contents work file; returns the entries visited.
    using ChapterVisitor =
        std::function<bool(int index, const std::string& title, const ChapterRecord& record)>;
    int WalkChapters(const ChapterVisitor& visit);

    const BookHeader& header() const { return header_; }
    const ChapterTitles& chapterTitles() const { return chapterTitles_; }
    int chapterCount() const { return chapterCount_; }
    // Hands the titles over to a list that keeps its own; chapterTitles() is empty afterwards.
    ChapterTitles TakeChapterTitles();

    // The record of list entry index, exactly as a click on it reads it: as reading the
    // contents from the top would, 13 header lines skipped, then records 0 .. index (through
    // the record index, so each costs about the same).
    ChapterRecord ReadRecord(int index);

    // An open chapter's work files.
    WorkFile ExtractChapterText(const ItemRange& text);
    WorkFile ExtractChapterPicture(const ItemEntry& picture);
    WorkFile ExtractChapterSound(const ItemEntry& sound);
    // The chapter text's bytes as the chapter view shows them: extracted, read whole and
    // deleted again. The bytes are whatever the extraction wrote, even when it failed part way;
    // the status says whether it failed: kIoError when the work file could not be written
    // whole (TMPDIR full), kCorrupt when the book's range could not be read.
    Status ReadChapterText(const ItemRange& text, std::string* bytes);
    // The same extraction and verdict, with the work file left for reading in pieces: for a
    // chapter too large to hold.
    Status ExtractWholeChapterText(const ItemRange& text, WorkFile* work);
    // How many bytes of range the book file really holds: a range reaching past its end is
    // read up to the end only.
    int64_t HeldBytes(const ItemRange& range);

    // Discards whatever I/O error is pending.
    void DiscardPendingError() { files_.DiscardPending(); }

    // Closes the files, deletes the contents work file and removes the work directory.
    // Safe to call more than once; the destructor calls it.
    void Close();

    // For removal from a signal handler.
    const WorkDirectory& workDirectory() const { return work_; }

private:
    WorkFile Extract(const ItemRange& range, std::string path);
    std::string ChapterSoundWorkPath(const std::string& soundName) const;
    Status UnreadableRange(const ItemRange& range) const;

    std::string path_;
    FileContext files_;
    UntypedFile book_{files_};
    TextFile contentsFile_{files_};
    WorkDirectory work_;
    bool isBook_ = false;
    bool workFailed_ = false;
    bool closed_ = false;
    ContentsLocation contents_;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
    BookHeader header_;
    ChapterTitles chapterTitles_;
    int chapterCount_ = 0;
    ChapterRecordIndex recordIndex_;
};

// Opens path for reading as an untyped file, with messages that name the file and the cause.
Status OpenBookFile(const std::string& path, UntypedFile& book);

// The encoding of the book at path as Open finds it (the mark at the contents block's start),
// without extracting anything; fails as Open does on a file that is not a book.
Result<BookEncoding> ReadBookEncoding(const std::string& path);

}  // namespace quire
