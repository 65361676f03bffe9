#include "container/BookSession.h"

#include <algorithm>

#include "container/BookNames.h"
#include "container/RangeExtraction.h"
#include "runtime/FileSystem.h"
#include "runtime/ShortString.h"

namespace quire {

// The file is opened once, without waiting (a FIFO swapped in for the book never blocks the
// open), and what was opened is judged: anything but a regular file is refused.
Status OpenBookFile(const std::string& path, UntypedFile& book) {
    book.Assign(path);
    book.Reset(/*readOnly=*/true);
    if (!book.IsOpen()) {
        const int code = book.context().TakePending();
        const PathKind kind = PathKindOf(path);
        if (kind == PathKind::kMissing) return Status::NotFound(path + ": " + LastErrorText());
        if (kind == PathKind::kDirectory)
            return Status::InvalidArgument(path + ": not a regular file");
        return Status::IoError(path + ": cannot open for reading (I/O error " +
                               std::to_string(code) + ")");
    }
    if (!book.IsRegularFile()) {
        book.Close();
        book.context().TakePending();
        return Status::InvalidArgument(path + ": not a regular file");
    }
    return Status::Ok();
}

Result<BookEncoding> ReadBookEncoding(const std::string& path) {
    FileContext context;
    UntypedFile book(context);
    if (Status s = OpenBookFile(path, book); !s.ok()) return s;
    const Result<ContentsLocation> location = LocateContents(book);
    if (!location.ok()) return location.status().Prefixed(path + ": not a book: ");
    char first[3] = {};
    if (location.value().end - location.value().start < int64_t(sizeof first))
        return BookEncoding::kWindows1252;
    book.Seek(location.value().start);
    const size_t got = book.BlockRead(first, sizeof first);
    context.DiscardPending();
    if (got == sizeof first && std::string_view(first, sizeof first) == kUnicodeMark)
        return BookEncoding::kUnicode;
    return BookEncoding::kWindows1252;
}

BookSession::BookSession(std::string bookPath) : path_(std::move(bookPath)) {}

BookSession::~BookSession() { Close(); }

Status BookSession::Open() {
    if (Status s = OpenBookFile(path_, book_); !s.ok()) return s;
    const Result<ContentsLocation> location = LocateContents(book_);
    if (!location.ok()) return location.status().Prefixed(path_ + ": not a book: ");
    contents_ = location.value();
    isBook_ = true;
    if (!work_.status().ok()) {
        workFailed_ = true;
        return Status::IoError(path_ + ": no work directory: " + work_.status().message());
    }
    const std::string contentsPath = work_.WorkFilePath(kContentsWorkName);
    ExtractRange(book_, int32_t(contents_.start), int32_t(contents_.end), contentsPath);
    contentsFile_.Assign(contentsPath);
    contentsFile_.Reset();
    if (const int code = files_.TakePending(); code == kIoDiskWrite) {
        workFailed_ = true;
        return Status::IoError(path_ +
                               ": the contents block cannot be extracted: " + work_.WriteFailure());
    } else if (code != kIoOk) {
        return Status::IoError(path_ + ": the contents block cannot be extracted (I/O error " +
                               std::to_string(code) + ")");
    }
    if (contentsFile_.TakePrefix(kUnicodeMark)) encoding_ = BookEncoding::kUnicode;
    contentsFile_.SetUtf8Lines(encoding_ == BookEncoding::kUnicode);
    return Status::Ok();
}

void BookSession::ReadTitles() { header_.ReadTitles(contentsFile_); }

void BookSession::ReadColours() { header_.ReadColours(contentsFile_); }

WorkFile BookSession::ReadBackground() {
    header_.ReadBackground(contentsFile_);
    if (!header_.background.present()) return {};
    return Extract(header_.background.range,
                   work_.WorkFilePath(PictureWorkName(header_.background.name)));
}

WorkFile BookSession::ReadMusic() {
    header_.ReadMusic(contentsFile_);
    if (!header_.music.present()) return {};
    return Extract(header_.music.range, work_.WorkFilePath(MusicWorkName(header_.music.name)));
}

void BookSession::ReadOptions() { header_.ReadOptions(contentsFile_); }

void BookSession::ReadChapterList() {
    std::vector<uint32_t> recordOffsets;
    chapterTitles_.Clear();
    // The titles are some of the contents' bytes: room for as many as the contents hold (up to
    // 64 MiB, reserved, not touched) spares the copies of a growing buffer, a fifth of the
    // list's time with 100,000 chapters.
    const int64_t contentsBytes = std::max<int64_t>(contents_.end - contents_.start, 0);
    chapterTitles_.Reserve(size_t(std::min<int64_t>(contentsBytes, int64_t{64} << 20)));
    ReadChapterTitles(contentsFile_, [&](std::string_view title, int64_t recordOffset) {
        chapterTitles_.Add(title);
        recordOffsets.push_back(uint32_t(recordOffset));
    });
    chapterCount_ = int(chapterTitles_.size());
    // When the list began where a click looks for record 0 (13 lines in, as in every
    // well-formed book), the list's record starts are the click's too.
    if (!recordOffsets.empty() && !contentsFile_.ErrorPending()) {
        contentsFile_.Reset();
        contentsFile_.SkipLines(kHeaderLines);
        if (!contentsFile_.ErrorPending() && contentsFile_.Position() == recordOffsets.front())
            recordIndex_.Seed(std::move(recordOffsets));
    }
    contentsFile_.Close();
}

void BookSession::ReadBook() {
    ReadHeader();
    ReadChapterList();
}

void BookSession::ReadHeader() {
    ReadTitles();
    ReadColours();
    ReadBackground();
    ReadMusic();
    ReadOptions();
}

// The list reads a title line and skips nine, which moves as far as skipping ten.
int BookSession::CountChapters() {
    const int64_t listStart = contentsFile_.Position();
    int count = 0;
    while (!contentsFile_.Eof()) {
        ++count;
        contentsFile_.SkipLines(kRecordLines);
    }
    contentsFile_.Seek(listStart);
    return count;
}

// Two cursors over the one work file: the list's, wherever the header left it, and the
// clicks', 13 lines from the top, which reads records 0, 1, ... in turn as the record index
// would. Where the header was read in step they run side by side; where it was not, the list
// shows other lines than the records, as in the reader. The list reads nothing while an error
// is pending, and reading it records none, so the records' cursor never meets one.
int BookSession::WalkChapters(const ChapterVisitor& visit) {
    int index = 0;
    if (!contentsFile_.Eof()) {
        TextFile records(files_);
        records.SetUtf8Lines(contentsFile_.utf8Lines());
        records.Assign(contentsFile_.path());
        records.Reset();
        SkipHeader(records);
        bool goOn = true;
        while (goOn && !contentsFile_.Eof()) {
            const std::string title = contentsFile_.ReadLine(kShortStringMax);
            contentsFile_.SkipLines(kRecordLines - 1);
            ChapterRecord record;
            if (!records.Eof()) record.Read(records);
            goOn = visit(index++, title, record);
        }
        records.Close();
    }
    chapterCount_ = index;
    contentsFile_.Close();
    return index;
}

ChapterTitles BookSession::TakeChapterTitles() {
    ChapterTitles titles = std::move(chapterTitles_);
    chapterTitles_.Clear();
    return titles;
}

ChapterRecord BookSession::ReadRecord(int index) {
    // Opened again only when closed: the index positions the file itself, and until its first
    // record is read (it knows no offset yet) every earlier read was blocked by a pending error
    // and left the file at its start.
    if (!contentsFile_.IsOpen()) contentsFile_.Reset();
    return recordIndex_.ReadRecord(contentsFile_, index);
}

WorkFile BookSession::ExtractChapterText(const ItemRange& text) {
    return Extract(text, work_.WorkFilePath(kChapterWorkName));
}

WorkFile BookSession::ExtractChapterPicture(const ItemEntry& picture) {
    return Extract(picture.range, work_.WorkFilePath(PictureWorkName(picture.name)));
}

WorkFile BookSession::ExtractChapterSound(const ItemEntry& sound) {
    return Extract(sound.range, ChapterSoundWorkPath(sound.name));
}

Status BookSession::ExtractWholeChapterText(const ItemRange& text, WorkFile* work) {
    *work = ExtractChapterText(text);
    const int code = files_.TakePending();
    if (code == kIoDiskWrite) {
        return Status::IoError(
            "the chapter's work file could not be written whole: " + work_.WriteFailure() + ".");
    }
    if (code != kIoOk) return UnreadableRange(text);
    return Status::Ok();
}

Status BookSession::ReadChapterText(const ItemRange& text, std::string* bytes) {
    WorkFile work;
    Status extracted = ExtractWholeChapterText(text, &work);
    const bool read = ReadWholeFile(work.path(), bytes);
    if (extracted.ok() && !read) return UnreadableRange(text);
    return extracted;
}

Status BookSession::UnreadableRange(const ItemRange& range) const {
    return Status::Corrupt(path_ + ": cannot read bytes " + std::to_string(range.start) + " to " +
                           std::to_string(range.end));
}

int64_t BookSession::HeldBytes(const ItemRange& range) {
    const int64_t size = book_.IsOpen() ? book_.Size() : 0;
    const int64_t end = std::min<int64_t>(range.end, size);
    return std::max<int64_t>(0, end - range.start);
}

void BookSession::Close() {
    if (closed_) return;
    closed_ = true;
    files_.DiscardPending();
    book_.Close();
    if (contentsFile_.IsOpen()) contentsFile_.Close();
    if (!contentsFile_.path().empty()) EraseFile(files_, contentsFile_.path());
    files_.DiscardPending();
    // Nothing of this run outlives it: the private work directory goes too.
    work_.Remove();
}

WorkFile BookSession::Extract(const ItemRange& range, std::string path) {
    ExtractRange(book_, range.start, range.end, path);
    return WorkFile(files_, std::move(path));
}

// A chapter sound's work file takes the sound's own file name; the one name that would
// replace (and then delete) the contents work file, which is read again at every click, is
// given a prefix instead.
std::string BookSession::ChapterSoundWorkPath(const std::string& soundName) const {
    return work_.WorkFilePath(ChapterSoundWorkName(soundName));
}

}  // namespace quire
