#include "quire/inspect/ContentsCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "container/BookHeader.h"
#include "container/BookSession.h"
#include "container/BookWriter.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "container/ShownChapterSize.h"
#include "quire/inspect/ContentsLineReader.h"
#include "quire/inspect/ShownText.h"
#include "quire/inspect/Utf8TextCheck.h"
#include "runtime/FileContext.h"
#include "runtime/IntegerText.h"
#include "runtime/ReadOnlyFile.h"
#include "runtime/ShortString.h"
#include "runtime/UntypedFile.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

constexpr size_t kHeaderTokenMax = 32;

std::string HexByte(uint8_t byte) {
    const char* digits = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

std::string ColourList() {
    std::string list;
    for (const ColourName& colour : kColourNames)
        list += (list.empty() ? "" : " ") + std::string(colour.name);
    return list;
}

std::string RangeText(const ItemRange& range) {
    return "[" + std::to_string(range.start) + ", " + std::to_string(range.end) + ")";
}

// Problem kinds, for summaries of many problems of one sort.
constexpr char kKindTooLong[] = "a line too long to take apart";
constexpr char kKindNotUtf8[] = "bytes that are not UTF-8 in a Unicode book";
constexpr char kKindLoneLineFeed[] = "a line feed without a CR in front";
constexpr char kKindKeptInPart[] = "a line longer than the reader keeps";
constexpr char kKindUnknownColour[] = "an unknown colour name";
constexpr char kKindNoNumber[] = "a header number line with no number";
constexpr char kKindHeaderNumber[] = "a header number that is not an integer";
constexpr char kKindRecordNumber[] = "a record number that is not an integer";
constexpr char kKindReversed[] = "a range that ends before it starts";
constexpr char kKindOutside[] = "a range outside the stored items";
constexpr char kKindEmptyItem[] = "a named item that holds no bytes";
constexpr char kKindTooLargeToShow[] = "a chapter text larger than the reader shows";
constexpr char kKindIncomplete[] = "contents that end inside a header or record";
constexpr char kKindCtrlZ[] = "a Ctrl-Z inside the contents";
constexpr char kKindUnreadable[] = "contents that cannot be read";
constexpr char kKindReaderDiffers[] = "the reader reads otherwise than the lines say";
constexpr char kKindNoChapters[] = "a book without chapters";
constexpr char kKindDetails[] = "book details that are damaged";

// What the reader itself reads from the book, for comparison with the lines: a failed state or
// a line read out of step shows as a different header or chapter count.
struct ReaderView {
    Status opened;
    bool workFailed = false;  // opening failed in the work directory, not in the book
    BookHeader header;
    int chapters = 0;
    int64_t largestChapter = kLargestShownChapter;  // the program in front's, in bytes
};

ReaderView ReadAsReader(const std::string& path) {
    ReaderView view;
    view.largestChapter = LargestShownChapterOfProgramAt(path);
    BookSession reader(path);
    view.opened = reader.Open();
    view.workFailed = reader.workFailed();
    if (!view.opened.ok()) return view;
    reader.ReadHeader();
    view.header = reader.header();
    view.chapters = reader.CountChapters();
    return view;
}

// Walks the physical lines in their roles, judges them, and hands problems to the sink a
// header or record at a time, each group in line order. Beyond the current record it keeps
// only what the whole-book judgements need: counts, flags and where the last item ended.
class Checker {
public:
    Checker(UntypedFile& book, const ContentsLocation& location, DetailsReading details,
            const ReaderView& reader, ContentsCheckSink& sink)
        : book_(book), lines_(book, location), reader_(reader), sink_(sink) {
        verdict_.location = location;
        verdict_.details = std::move(details);
    }

    ContentsVerdict Run() {
        sink_.Begin(verdict_.location);
        ReadHeader();
        CompareHeaderWithReader();
        Flush();
        sink_.Header(header_);
        if (headerComplete_) ReadRecords();
        if (lines_.readFailed()) {
            Report(0, "the contents block cannot be read to its end", true, kKindUnreadable);
        }
        if (lines_.ctrlZLine() > 0 && lines_.bytesBehindCtrlZ() > 0) {
            Report(lines_.ctrlZLine(),
                   "a Ctrl-Z (byte 1A) ends the contents here for the reader; the " +
                       std::to_string(lines_.bytesBehindCtrlZ()) +
                       " bytes behind it are never read",
                   true, kKindCtrlZ);
        }
        CompareCountWithReader();
        // The reader never reads the details, so damage there changes nothing it shows: the
        // book opens, and the details are left out wherever they would be shown.
        if (verdict_.details.state == DetailsReading::State::kIgnored) {
            Report(0, "the book details are damaged and are ignored: " + verdict_.details.problem,
                   false, kKindDetails);
        }
        Flush();
        verdict_.laidOutAsWritten = LaidOutAsWritten();
        return verdict_;
    }

private:
    void Report(int line, std::string message, bool blocking, const char* kind) {
        pending_.push_back(ContentsProblem{line, std::move(message), blocking, kind});
    }

    // Hands the problems gathered since the last flush to the sink in line order, problems of
    // the block as a whole last. A problem is found at the line that shows it, which may come
    // after lines that show others (a range is judged on its start line once its end is read).
    void Flush() {
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const ContentsProblem& a, const ContentsProblem& b) {
                             return (a.line == 0 ? INT32_MAX : a.line) <
                                    (b.line == 0 ? INT32_MAX : b.line);
                         });
        for (const ContentsProblem& problem : pending_) {
            if (problem.blocking) verdict_.blockingProblem = true;
            sink_.Problem(problem);
        }
        pending_.clear();
    }

    // The next physical line in the given role, or nothing at the end of the block.
    std::optional<ContentsLine> Take() {
        ContentsLine line;
        if (!lines_.Next(&line)) return std::nullopt;
        lastLine_ = line.number;
        if (!line.endsInCrLf) allCrLf_ = false;
        if (line.length > int64_t(kContentsLineKeep)) {
            Report(line.number,
                   "is " + std::to_string(line.length) + " bytes long, too long to take apart",
                   true, kKindTooLong);
        }
        if (unicode()) CheckUtf8Line(line);
        if (line.text.find('\n') != std::string::npos) {
            Report(line.number,
                   "holds a line feed (LF) without a CR in front: the reader keeps it as part of "
                   "the line, it does not end the line",
                   false, kKindLoneLineFeed);
        }
        return line;
    }

    // In a Unicode book the reader counts characters; a line longer than its buffer here
    // is counted in bytes, which it has at least as many of.
    int64_t Characters(const ContentsLine& line) const {
        if (!unicode() || line.length != int64_t(line.text.size())) return line.length;
        return int64_t(CountUtf8Characters(line.text));
    }

    void CheckKept(const ContentsLine& line, const std::string& what) {
        const int64_t characters = Characters(line);
        if (characters > int64_t(kShortStringMax)) {
            Report(line.number,
                   what + " is " + std::to_string(characters) +
                       " characters long; the reader keeps only the first 255",
                   false, kKindKeptInPart);
        }
    }

    bool unicode() const { return header_.encoding == BookEncoding::kUnicode; }

    void CheckUtf8Line(const ContentsLine& line) {
        if (const size_t bad = FirstInvalidUtf8(line.text); bad != std::string::npos) {
            Report(line.number,
                   "byte " + HexByte(uint8_t(line.text[bad])) + " at column " +
                       std::to_string(CountUtf8Characters(line.text.substr(0, bad)) + 1) +
                       " is not UTF-8; the reader shows U+FFFD for it",
                   false, kKindNotUtf8);
        }
    }

    // Each byte of a Unicode book's chapter text that is not UTF-8, by its offset in the text.
    void CheckUtf8Text(const ItemRange& text, int line, const std::string& which) {
        if (!unicode() || text.end <= text.start || text.start < 0 ||
            text.end > verdict_.location.start)
            return;
        if (!texts_.has_value()) {
            texts_.emplace();
            if (!texts_->Open(book_.path()).ok()) return;  // said as the contents are read
        }
        const Status read =
            ForEachInvalidUtf8(*texts_, text.start, text.end, [&](int64_t offset, uint8_t byte) {
                Report(line,
                       which + " text: byte " + HexByte(byte) + " at offset " +
                           std::to_string(offset) + " is not UTF-8; the reader shows U+FFFD for it",
                       false, kKindNotUtf8);
                return true;
            });
        if (!read.ok()) Report(line, which + " text: " + read.message(), true, kKindUnreadable);
    }
    // A line as the reader keeps it.
    std::string Kept(std::string_view text, size_t length = kShortStringMax) const {
        return KeptText(text, header_.encoding, length);
    }
    // A line quoted in a message, in the book's encoding.
    std::string Shown(std::string_view text) const { return ShownText(text, header_.encoding); }

    void CheckColour(const ContentsLine& line, const std::string& what, const char* effect) {
        std::string kept = Kept(line.text, kColourNameMax);
        if (LookUpColour(kept)) return;
        std::string cut = line.length > int64_t(kColourNameMax)
                              ? " (the reader keeps only its first 20 characters)"
                              : "";
        Report(line.number,
               "unknown " + what + " " + Shown(line.text) + cut + ": " + effect +
                   "; the names are: " + ColourList(),
               false, kKindUnknownColour);
    }

    // A header number: blanks and control characters skipped, then a token of at most 32
    // characters that must be an integer as a whole.
    int32_t HeaderNumber(const ContentsLine& line, const std::string& what) {
        const std::string& text = line.text;
        size_t first = 0;
        while (first < text.size() && uint8_t(text[first]) <= ' ') ++first;
        if (first == text.size()) {
            Report(line.number,
                   what +
                       ": no number on this line; the reader takes it from the "
                       "next line and reads the rest of the header out of step",
                   true, kKindNoNumber);
            numbersPlain_ = false;
            return 0;
        }
        size_t last = first;
        while (last < text.size() && uint8_t(text[last]) > ' ' && last - first < kHeaderTokenMax)
            ++last;
        std::string_view token(text.data() + first, last - first);
        std::optional<int32_t> value = ParseInteger(token);
        if (!value) {
            Report(line.number,
                   what + ": " + Shown(token) +
                       " is not an integer; the reader reads 0 and reads nothing more until its "
                       "next extraction",
                   true, kKindHeaderNumber);
            numbersPlain_ = false;
            return 0;
        }
        if (text != std::to_string(*value)) numbersPlain_ = false;
        return *value;
    }

    // A record number: leading spaces, then an integer as a whole, else 0.
    int32_t RecordNumberOf(const ContentsLine& line, const std::string& what) {
        std::string kept = Kept(line.text);
        size_t first = kept.find_first_not_of(' ');
        std::optional<int32_t> value =
            first == std::string::npos ? std::nullopt : ParseInteger(kept.substr(first));
        if (!value) {
            Report(line.number,
                   what + ": " + Shown(line.text) + " is not an integer; the reader reads 0", true,
                   kKindRecordNumber);
            numbersPlain_ = false;
            return 0;
        }
        if (line.text != std::to_string(*value)) numbersPlain_ = false;
        return *value;
    }

    // A range the reader uses must lie inside the stored items and not end before it starts.
    void CheckRange(const ItemRange& range, int line, const std::string& what, bool named) {
        int64_t limit = verdict_.location.start;
        if (range.end < range.start) {
            Report(line, "the " + what + " range " + RangeText(range) + " ends before it starts",
                   true, kKindReversed);
        } else if (range.start < 0 || range.end > limit) {
            Report(line,
                   "the " + what + " range " + RangeText(range) +
                       " lies outside the stored items [0, " + std::to_string(limit) + ")",
                   true, kKindOutside);
        } else if (named && range.start == range.end) {
            Report(line, "the " + what + " is named but holds no bytes", false, kKindEmptyItem);
        }
    }

    // A chapter text larger than the program in front shows is refused when it is chosen.
    void CheckShown(const ItemRange& text, int line, const std::string& which) {
        if (text.end < text.start || text.start < 0 || text.end > verdict_.location.start) return;
        const std::string reason =
            ChapterTooLargeReason(text.end - text.start, reader_.largestChapter);
        if (!reason.empty())
            Report(line, "the reader will not show " + which + "'s text: " + reason, false,
                   kKindTooLargeToShow);
    }

    // Name line and two number lines; false when the block ended inside them.
    bool ReadItem(CheckedItem* item, const std::string& what, bool header) {
        std::optional<ContentsLine> name = Take();
        if (!name) return false;
        item->name = name->text;
        item->line = name->number;
        if (item->present()) CheckKept(*name, "the " + what + " name");
        std::optional<ContentsLine> start = Take();
        if (!start) return false;
        std::optional<ContentsLine> end = Take();
        std::string startWhat = "the " + what + " start";
        std::string endWhat = "the " + what + " end";
        item->range.start =
            header ? HeaderNumber(*start, startWhat) : RecordNumberOf(*start, startWhat);
        if (!end) return false;
        item->range.end = header ? HeaderNumber(*end, endWhat) : RecordNumberOf(*end, endWhat);
        if (item->present()) CheckRange(item->range, start->number, what, true);
        return true;
    }

    void ReadHeader() {
        bool complete = [&] {
            std::optional<ContentsLine> line = Take();
            if (!line) return false;
            if (line->text.starts_with(kUnicodeMark)) {
                header_.encoding = BookEncoding::kUnicode;
                line->text.erase(0, kUnicodeMark.size());
                line->length -= int64_t(kUnicodeMark.size());
            }
            header_.title = line->text;
            CheckKept(*line, "the title");
            if (!(line = Take())) return false;
            header_.subtitle = line->text;
            CheckKept(*line, "the subtitle");
            if (!(line = Take())) return false;
            header_.windowColour = line->text;
            CheckColour(*line, "window colour", "the reader leaves the window its own colour");
            if (!(line = Take())) return false;
            header_.textColour = line->text;
            CheckColour(*line, "text colour", "the reader draws the menu text in black");
            if (!ReadItem(&header_.background, "background picture", true)) return false;
            if (!ReadItem(&header_.music, "music", true)) return false;
            for (std::string& option : header_.optionLines) {
                if (!(line = Take())) return false;
                option = line->text;
            }
            return true;
        }();
        if (!complete) {
            headerComplete_ = false;
            Report(lastLine_ + 1,
                   "the contents end inside the header (" + std::to_string(lastLine_) +
                       " of its 13 lines): the reader reads the rest as empty and 0",
                   true, kKindIncomplete);
        }
        for (const std::string& option : header_.optionLines) {
            if (option != "1" && option != "0") optionsPlain_ = false;
        }
        Follow(&header_.background, header_.background.range);
        Follow(&header_.music, header_.music.range);
    }

    void ReadRecords() {
        for (;;) {
            CheckedChapter chapter;
            std::optional<ContentsLine> title = Take();
            if (!title) return;
            const int number = ++verdict_.chapters;
            std::string which = "chapter " + std::to_string(number);
            chapter.title = title->text;
            chapter.line = title->number;
            CheckKept(*title, which + "'s title");
            bool complete = [&] {
                std::optional<ContentsLine> line = Take();
                if (!line) return false;
                chapter.source = line->text;
                std::optional<ContentsLine> start = Take();
                if (!start) return false;
                chapter.text.start = RecordNumberOf(*start, "the " + which + " text start");
                std::optional<ContentsLine> end = Take();
                if (!end) return false;
                chapter.text.end = RecordNumberOf(*end, "the " + which + " text end");
                CheckRange(chapter.text, start->number, which + " text", false);
                CheckShown(chapter.text, start->number, which);
                CheckUtf8Text(chapter.text, start->number, which);
                if (!ReadItem(&chapter.picture, which + " picture", false)) return false;
                return ReadItem(&chapter.sound, which + " sound", false);
            }();
            if (!complete) {
                Report(chapter.line,
                       which + "'s record is incomplete: it has " +
                           std::to_string(lastLine_ - chapter.line + 1) +
                           " of its 10 lines; the reader reads the rest as empty and 0",
                       true, kKindIncomplete);
            }
            Follow(nullptr, chapter.text);
            Follow(&chapter.picture, chapter.picture.range);
            Follow(&chapter.sound, chapter.sound.range);
            Flush();
            sink_.Chapter(number, chapter);
            if (!complete) return;
        }
    }

    // The writer's layout, one item at a time in writer order: an absent item is "[none]" with
    // an empty range, and each range starts where the one before it ended. item is null for a
    // chapter text, which has no name.
    void Follow(const CheckedItem* item, const ItemRange& range) {
        if (item != nullptr && !item->present()) {
            if (item->name != kAbsentName || range.start != range.end) backToBack_ = false;
        }
        // A picture or sound stored once for many entries: the writer names the first one's
        // range again.
        if (item != nullptr && item->present() && range.start < range.end) {
            if (!sharedRanges_.insert({range.start, range.end}).second) return;
        }
        if (lastEnd_ && range.start != *lastEnd_) backToBack_ = false;
        if (range.end < range.start) backToBack_ = false;
        lastEnd_ = range.end;
    }

    bool LaidOutAsWritten() const {
        if (verdict_.blockingProblem || !allCrLf_ || !numbersPlain_ || !optionsPlain_) {
            return false;
        }
        if (lastLine_ != kHeaderLines + kRecordLines * verdict_.chapters) return false;
        // The items end where the details block begins, or the contents where there is none;
        // damaged details are not written again, so such a book is not made back the same.
        if (verdict_.details.state == DetailsReading::State::kIgnored) return false;
        const int64_t itemsEnd = verdict_.location.start - verdict_.details.blockSize;
        return backToBack_ && (!lastEnd_ || *lastEnd_ == itemsEnd);
    }

    void CompareHeaderWithReader() {
        if (!reader_.opened.ok()) return;
        const BookHeader& header = reader_.header;
        bool options[3] = {header.allowCopy, header.allowPrint, header.showInstruction};
        const char* names[3] = {"copy", "print", "instruction"};
        for (int i = 0; i < 3; ++i) {
            if (options[i] != IsOptionOn(Kept(header_.optionLines[i]))) {
                Report(kHeaderLines - 2 + i,
                       std::string("the reader reads the ") + names[i] + " option as " +
                           (options[i] ? "on" : "off") + ", not as this line says",
                       true, kKindReaderDiffers);
            }
        }
        std::string linesMusic = Kept(header_.music.name);
        if (header.music.name != linesMusic &&
            (IsPresent(header.music.name) || IsPresent(linesMusic))) {
            Report(8,
                   "the reader reads the music name as " + Shown(header.music.name) +
                       ", not as this line says",
                   true, kKindReaderDiffers);
        }
    }

    void CompareCountWithReader() {
        if (!reader_.opened.ok()) {
            Report(0, "the reader cannot open it: " + reader_.opened.message(), true,
                   kKindReaderDiffers);
        } else if (reader_.chapters == 0 && verdict_.chapters == 0) {
            Report(0,
                   "the book has no chapters: the reader opens on an empty list and has nothing "
                   "to read",
                   false, kKindNoChapters);
        } else if (reader_.chapters != verdict_.chapters) {
            Report(0,
                   "the reader lists " + std::to_string(reader_.chapters) +
                       " chapters where the contents hold " + std::to_string(verdict_.chapters),
                   true, kKindReaderDiffers);
        }
    }

    UntypedFile& book_;
    std::optional<ReadOnlyFile> texts_;  // for chapter texts, opened at the first one
    ContentsLineReader lines_;
    const ReaderView& reader_;
    ContentsCheckSink& sink_;
    ContentsVerdict verdict_;
    CheckedHeader header_;
    std::vector<ContentsProblem> pending_;  // of the header or record being read
    int lastLine_ = 0;
    bool headerComplete_ = true;
    bool allCrLf_ = true;
    bool numbersPlain_ = true;
    bool optionsPlain_ = true;
    bool backToBack_ = true;
    std::set<std::pair<int32_t, int32_t>> sharedRanges_;  // of present pictures and sounds
    std::optional<int64_t> lastEnd_;  // where the last item in writer order ended
};

// Keeps everything a check reports.
class CollectingSink : public ContentsCheckSink {
public:
    explicit CollectingSink(CheckedContents& out) : out_(out) {}
    void Header(const CheckedHeader& header) override {
        static_cast<CheckedHeader&>(out_) = header;
    }
    void Chapter(int /*number*/, const CheckedChapter& chapter) override {
        out_.chapters.push_back(chapter);
    }
    void Problem(const ContentsProblem& problem) override { out_.problems.push_back(problem); }

private:
    CheckedContents& out_;
};

}  // namespace

bool CheckedItem::present() const { return IsPresent(name); }

bool CheckedContents::HasBlockingProblem() const {
    return std::any_of(problems.begin(), problems.end(),
                       [](const ContentsProblem& p) { return p.blocking; });
}

Status CheckContents(const std::string& path, ContentsCheckSink& sink, ContentsVerdict* verdict) {
    FileContext context;
    UntypedFile book(context);
    if (Status s = OpenBookFile(path, book); !s.ok()) return s;
    const Result<ContentsLocation> location = LocateContents(book);
    if (!location.ok()) return location.status().Prefixed(path + ": not a book: ");
    const ReaderView reader = ReadAsReader(path);
    // Without room for the reader's work files nothing can be said of the book.
    if (reader.workFailed) return reader.opened;
    DetailsReading details = ReadBookDetails(path, location.value());
    *verdict = Checker(book, location.value(), std::move(details), reader, sink).Run();
    return Status::Ok();
}

Status CheckContents(const std::string& path, CheckedContents* out) {
    CheckedContents result;
    CollectingSink sink(result);
    ContentsVerdict verdict;
    if (Status s = CheckContents(path, sink, &verdict); !s.ok()) return s;
    result.location = verdict.location;
    result.laidOutAsWritten = verdict.laidOutAsWritten;
    result.details = verdict.details;
    *out = std::move(result);
    return Status::Ok();
}

}  // namespace quire
