/*
 * Checks a book's contents block line by line against the layout the reader expects, and reports
 * what a reader would run into. CheckContents opens the book and locates the block. It then hands
 * a CheckedContents to Checker, which pulls physical lines through ContentsLineReader: first the
 * 13 header lines, then 10-line chapter records until the block ends, storing each field and each
 * problem. CompareWithReader then opens the book the way the reader does and reports where its
 * chapter count, options or music name differ from the lines. Problems are sorted by line, and
 * ComputeLaidOutAsWritten decides whether the block is exactly in the writer's layout.
 */
#include "quire/ContentsCheck.h"

#include <algorithm>
#include <optional>

#include "container/BookHeader.h"
#include "container/BookSession.h"
#include "container/BookWriter.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "quire/ContentsLineReader.h"
#include "runtime/CodePage.h"
#include "runtime/FileContext.h"
#include "runtime/IntegerText.h"
#include "runtime/ShortString.h"
#include "runtime/UntypedFile.h"

namespace quire {

namespace {

// Longest header token examined: HeaderNumber stops collecting characters at this count, so a
// longer run of digits is parsed only from its first 32.
constexpr size_t kHeaderTokenMax = 32;

// Quotes bytes for a message: at most the first 60 are decoded from Windows-1252 to UTF-8, with
// "..." added when more follow.
std::string Shown(std::string_view bytes) {
    return "\"" + DecodeWindows1252ToUtf8(bytes.substr(0, 60)) + (bytes.size() > 60 ? "..." : "") +
           "\"";
}

// Lists every name in kColourNames in table order, separated by single spaces, for the
// unknown-colour message.
std::string ColourList() {
    std::string list;
    for (const ColourName& colour : kColourNames)
        list += (list.empty() ? "" : " ") + std::string(colour.name);
    return list;
}

// Writes the range half-open; start 10 and end 25 give "[10, 25)".
std::string RangeText(const ItemRange& range) {
    return "[" + std::to_string(range.start) + ", " + std::to_string(range.end) + ")";
}

// Walks the physical lines in their roles and collects problems.
class Checker {
public:
    // The line reader receives out.location at construction, so the caller must fill in the
    // location first; out is held by reference and filled as Run proceeds.
    Checker(UntypedFile& book, CheckedContents& out) : lines_(book, out.location), out_(out) {}

    // The header comes first because ReadRecords does nothing after an incomplete header; read
    // failure and Ctrl-Z are checked afterwards, once the line reader has gone as far as it can.
    void Run() {
        ReadHeader();
        ReadRecords();
        if (lines_.readFailed()) Report(0, "the contents block cannot be read to its end");
        // A Ctrl-Z is reported only when bytes actually follow it; one at the very end loses
        // nothing.
        if (lines_.ctrlZLine() > 0 && lines_.bytesBehindCtrlZ() > 0) {
            Report(lines_.ctrlZLine(),
                   "a Ctrl-Z (byte 1A) ends the contents here for the reader; the " +
                       std::to_string(lines_.bytesBehindCtrlZ()) +
                       " bytes behind it are never read");
        }
    }

    // Read by ComputeLaidOutAsWritten after Run: the number of the last line taken, and two flags
    // that turn false at the first line without CR LF and at the first number not in plain form.
    int lastLine() const { return lastLine_; }
    bool allCrLf() const { return allCrLf_; }
    bool numbersPlain() const { return numbersPlain_; }

private:
    // Problems block unless false is passed; callers pass false for those that only change what
    // the reader shows.
    void Report(int line, std::string message, bool blocking = true) {
        out_.problems.push_back(ContentsProblem{line, std::move(message), blocking});
    }

    // The next physical line in the given role, or nothing at the end of the block.
    std::optional<ContentsLine> Take() {
        // Every line of every role passes through here, so lastLine_, the CR LF flag and the
        // length and bare-LF checks cover the whole block.
        ContentsLine line;
        if (!lines_.Next(&line)) return std::nullopt;
        lastLine_ = line.number;
        if (!line.endsInCrLf) allCrLf_ = false;
        // Over-long lines are reported as blocking, while the bare-LF case below is only a
        // warning.
        if (line.length > int64_t(kContentsLineKeep)) {
            Report(line.number,
                   "is " + std::to_string(line.length) + " bytes long, too long to take apart");
        }
        if (line.text.find('\n') != std::string::npos) {
            Report(line.number,
                   "holds a line feed (LF) without a CR in front: the reader keeps it as part of "
                   "the line, it does not end the line",
                   false);
        }
        return line;
    }

    // Compares the full line length, not the text kept, with kShortStringMax, and warns without
    // blocking.
    void CheckKept(const ContentsLine& line, const std::string& what) {
        if (line.length > int64_t(kShortStringMax)) {
            Report(line.number,
                   what + " is " + std::to_string(line.length) +
                       " characters long; the reader keeps only the first 255",
                   false);
        }
    }

    // Looks up only the first kColourNameMax characters, so a long name whose prefix is a known
    // colour passes. An unknown name gives a non-blocking warning that states the reader's
    // fallback (effect) and lists the valid names.
    void CheckColour(const ContentsLine& line, const std::string& what, const char* effect) {
        std::string kept = CutTo(line.text, kColourNameMax);
        if (LookUpColour(kept)) return;
        std::string cut = line.length > int64_t(kColourNameMax)
                              ? " (the reader keeps only its first 20 characters)"
                              : "";
        Report(line.number,
               "unknown " + what + " " + Shown(line.text) + cut + ": " + effect +
                   "; the names are: " + ColourList(),
               false);
    }

    // A header number: blanks and control characters skipped, then a token of at most 32
    // characters that must be an integer as a whole.
    int32_t HeaderNumber(const ContentsLine& line, const std::string& what) {
        const std::string& text = line.text;
        size_t first = 0;
        while (first < text.size() && uint8_t(text[first]) <= ' ') ++first;
        // A line holding only blanks or control bytes: the number would come from the next line,
        // so this blocks and the numbers no longer count as plain.
        if (first == text.size()) {
            Report(line.number, what +
                                    ": no number on this line; the reader takes it from the "
                                    "next line and reads the rest of the header out of step");
            numbersPlain_ = false;
            return 0;
        }
        size_t last = first;
        // The token stops at the first blank or after kHeaderTokenMax characters. "12 junk" gives
        // token "12" and value 12, but the check below then clears numbersPlain_ because the line
        // is not exactly "12".
        while (last < text.size() && uint8_t(text[last]) > ' ' && last - first < kHeaderTokenMax)
            ++last;
        std::string_view token(text.data() + first, last - first);
        std::optional<int32_t> value = ParseInteger(token);
        // A token that is not an integer is a blocking problem; the header reads on from the next
        // line.
        if (!value) {
            Report(line.number,
                   what + ": " + Shown(token) +
                       " is not an integer; the reader reads 0 and reads nothing more until its "
                       "next extraction");
            numbersPlain_ = false;
            return 0;
        }
        // Plain means the line is exactly the decimal form of its value; " 7" parses to 7 but
        // clears the flag.
        if (text != std::to_string(*value)) numbersPlain_ = false;
        return *value;
    }

    // A record number: leading spaces, then an integer as a whole, else 0.
    int32_t RecordNumberOf(const ContentsLine& line, const std::string& what) {
        // Unlike HeaderNumber, only spaces are skipped, and the whole remainder of the kept text
        // must parse; a failure blocks and gives 0.
        std::string kept = CutTo(line.text);
        size_t first = kept.find_first_not_of(' ');
        std::optional<int32_t> value =
            first == std::string::npos ? std::nullopt : ParseInteger(kept.substr(first));
        if (!value) {
            Report(line.number,
                   what + ": " + Shown(line.text) + " is not an integer; the reader reads 0");
            numbersPlain_ = false;
            return 0;
        }
        if (line.text != std::to_string(*value)) numbersPlain_ = false;
        return *value;
    }

    // A range the reader uses must lie inside the stored items and not end before it starts.
    void CheckRange(const ItemRange& range, int line, const std::string& what, bool named) {
        // The stored items end where the contents block starts. With the block at 5000, [4000,
        // 5200) lies outside, while [300, 300) passes and only gives a warning when the item is
        // named.
        int64_t limit = out_.location.start;
        if (range.end < range.start) {
            Report(line, "the " + what + " range " + RangeText(range) + " ends before it starts");
        } else if (range.start < 0 || range.end > limit) {
            Report(line, "the " + what + " range " + RangeText(range) +
                             " lies outside the stored items [0, " + std::to_string(limit) + ")");
        } else if (named && range.start == range.end) {
            Report(line, "the " + what + " is named but holds no bytes", false);
        }
    }

    // Name line and two number lines; false when the block ended inside them.
    bool ReadItem(CheckedItem* item, const std::string& what, bool header) {
        // Fields are filled as far as the lines reach. The start number is parsed even when the
        // end line is missing, and the end stays at its default.
        std::optional<ContentsLine> name = Take();
        if (!name) return false;
        item->name = name->text;
        item->line = name->number;
        // Absent items skip the name-length and range checks; ComputeLaidOutAsWritten checks their
        // form instead.
        if (item->present()) CheckKept(*name, "the " + what + " name");
        std::optional<ContentsLine> start = Take();
        if (!start) return false;
        std::optional<ContentsLine> end = Take();
        std::string startWhat = "the " + what + " start";
        std::string endWhat = "the " + what + " end";
        // header picks the rule: header numbers skip any blank bytes and read one token, record
        // numbers skip only spaces.
        item->range.start =
            header ? HeaderNumber(*start, startWhat) : RecordNumberOf(*start, startWhat);
        if (!end) return false;
        item->range.end = header ? HeaderNumber(*end, endWhat) : RecordNumberOf(*end, endWhat);
        if (item->present()) CheckRange(item->range, start->number, what, true);
        return true;
    }

    void ReadHeader() {
        // Each field is stored as soon as its line arrives, so an early end leaves the later
        // fields at their defaults; the lambda returns false at the first missing line.
        bool complete = [&] {
            std::optional<ContentsLine> line = Take();
            if (!line) return false;
            out_.title = line->text;
            CheckKept(*line, "the title");
            if (!(line = Take())) return false;
            out_.subtitle = line->text;
            CheckKept(*line, "the subtitle");
            if (!(line = Take())) return false;
            out_.windowColour = line->text;
            CheckColour(*line, "window colour", "the reader leaves the window its own colour");
            if (!(line = Take())) return false;
            out_.textColour = line->text;
            CheckColour(*line, "text colour", "the reader draws the menu text in black");
            if (!ReadItem(&out_.background, "background picture", true)) return false;
            if (!ReadItem(&out_.music, "music", true)) return false;
            // Option lines are kept only as text; CompareWithReader and ComputeLaidOutAsWritten
            // interpret them.
            for (std::string& option : out_.optionLines) {
                if (!(line = Take())) return false;
                option = line->text;
            }
            return true;
        }();
        if (!complete) {
            headerComplete_ = false;
            // The header starts the block, so lastLine_ is the number of header lines present; the
            // problem is placed on the first missing line.
            Report(lastLine_ + 1, "the contents end inside the header (" +
                                      std::to_string(lastLine_) +
                                      " of its 13 lines): the reader reads the rest as empty "
                                      "and 0");
        }
    }

    void ReadRecords() {
        // Records are read only after a complete header.
        if (!headerComplete_) return;
        for (;;) {
            CheckedChapter chapter;
            std::optional<ContentsLine> title = Take();
            // The block may end cleanly only where a record's title line would begin.
            if (!title) return;
            int number = int(out_.chapters.size()) + 1;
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
                if (!ReadItem(&chapter.picture, which + " picture", false)) return false;
                return ReadItem(&chapter.sound, which + " sound", false);
            }();
            // An incomplete record is still added to chapters before reading stops.
            out_.chapters.push_back(chapter);
            if (!complete) {
                Report(chapter.line, which + "'s record is incomplete: it has " +
                                         std::to_string(lastLine_ - chapter.line + 1) +
                                         " of its 10 lines; the reader reads the rest as "
                                         "empty and 0");
                return;
            }
        }
    }

    ContentsLineReader lines_;
    CheckedContents& out_;
    int lastLine_ = 0;
    bool headerComplete_ = true;
    bool allCrLf_ = true;
    bool numbersPlain_ = true;
};

// What the reader itself reads, compared with the lines: a failed state or a line read out
// of step shows here as a different chapter list or header.
void CompareWithReader(const std::string& path, CheckedContents& out) {
    BookSession reader(path);
    // If the book does not open, the failure is a blocking problem for the block as a whole and
    // the comparison stops.
    if (Status s = reader.Open(); !s.ok()) {
        out.problems.push_back(ContentsProblem{0, "the reader cannot open it: " + s.message()});
        return;
    }
    reader.ReadBook();
    const BookHeader& header = reader.header();
    if (reader.chapterTitles().size() != out.chapters.size()) {
        out.problems.push_back(ContentsProblem{
            0, "the reader lists " + std::to_string(reader.chapterTitles().size()) +
                   " chapters where the contents hold " + std::to_string(out.chapters.size())});
    }
    // Each option line goes through CutTo and IsOptionOn before it is compared. A mismatch is
    // placed on that option's own line, one of the last three header lines.
    bool options[3] = {header.allowCopy, header.allowPrint, header.showInstruction};
    const char* names[3] = {"copy", "print", "instruction"};
    for (int i = 0; i < 3; ++i) {
        if (options[i] != IsOptionOn(CutTo(out.optionLines[i]))) {
            out.problems.push_back(ContentsProblem{kHeaderLines - 2 + i,
                                                   std::string("the reader reads the ") + names[i] +
                                                       " option as " + (options[i] ? "on" : "off") +
                                                       ", not as this line says"});
        }
    }
    std::string linesMusic = CutTo(out.music.name);
    if (header.music.name != linesMusic &&
        (IsPresent(header.music.name) || IsPresent(linesMusic))) {
        out.problems.push_back(ContentsProblem{8, "the reader reads the music name as " +
                                                      Shown(header.music.name) +
                                                      ", not as this line says"});
    }
}

bool ComputeLaidOutAsWritten(const CheckedContents& out, const Checker& checker) {
    if (out.HasBlockingProblem() || !checker.allCrLf() || !checker.numbersPlain()) return false;
    if (checker.lastLine() != kHeaderLines + kRecordLines * int(out.chapters.size())) return false;
    for (const std::string& option : out.optionLines) {
        if (option != "1" && option != "0") return false;
    }
    // Lists the ranges in the order the writer stores them: background, music, then each chapter's
    // text, picture and sound. The text has no name line, so it carries nullptr.
    std::vector<std::pair<const CheckedItem*, ItemRange>> order;
    order.push_back({&out.background, out.background.range});
    order.push_back({&out.music, out.music.range});
    for (const CheckedChapter& chapter : out.chapters) {
        order.push_back({nullptr, chapter.text});
        order.push_back({&chapter.picture, chapter.picture.range});
        order.push_back({&chapter.sound, chapter.sound.range});
    }
    std::optional<int64_t> cursor;
    for (const auto& [item, range] : order) {
        if (item != nullptr && !item->present()) {
            // An absent item must be spelt exactly kAbsentName and hold no bytes; any other absent
            // spelling fails.
            if (item->name != kAbsentName || range.start != range.end) return false;
        }
        // Each range must start where the previous one ended. Background [0, 100), then music
        // absent at [100, 100), then text [100, 250) passes; a text starting at 120 fails.
        if (cursor && range.start != *cursor) return false;
        if (range.end < range.start) return false;
        cursor = range.end;
    }
    // The last range must end exactly at the contents start, leaving no gap before the block.
    return !cursor || *cursor == out.location.start;
}

}  // namespace

bool CheckedItem::present() const { return IsPresent(name); }

// One blocking problem is enough.
bool CheckedContents::HasBlockingProblem() const {
    return std::any_of(problems.begin(), problems.end(),
                       [](const ContentsProblem& p) { return p.blocking; });
}

Status CheckContents(const std::string& path, CheckedContents* out) {
    FileContext context;
    UntypedFile book(context);
    if (Status s = OpenBookFile(path, book); !s.ok()) return s;
    Status why;
    std::optional<ContentsLocation> location = LocateContents(book, &why);
    if (!location) return Status::Corrupt(path + ": not a book: " + why.message());

    CheckedContents result;
    result.location = *location;
    // result.location must be set before Checker is built, because the line reader takes it at
    // construction.
    Checker checker(book, result);
    checker.Run();
    CompareWithReader(path, result);
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const ContentsProblem& a, const ContentsProblem& b) {
                         return (a.line == 0 ? INT32_MAX : a.line) <
                                (b.line == 0 ? INT32_MAX : b.line);
                     });
    // Runs after CompareWithReader, so a blocking problem found by the reader also rules out
    // writer layout.
    result.laidOutAsWritten = ComputeLaidOutAsWritten(result, checker);
    *out = std::move(result);
    return Status::Ok();
}

}  // namespace quire
