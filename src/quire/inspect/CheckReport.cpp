/*
 * Prints what a contents check finds, as the check reads the book: the reader line at Begin, each
 * problem or warning as it arrives, and at Finish the summaries of held-back problems and "ok"
 * when no problem was counted. For a Windows-1252 book, Header and Chapter also feed titles and up
 * to kGuessedBytes of chapter text to a code-page guess, which Finish reports as a warning.
 * Problem marks the current record damaged, so the next Chapter call feeds none of its text.
 */
#include "quire/inspect/CheckReport.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "quire/inspect/ReadabilityAdvice.h"
#include "quire/inspect/ReaderLinkageReport.h"

namespace quire {

CheckReport::CheckReport(std::string bookPath, std::ostream& out)
    : path_(std::move(bookPath)), out_(out) {}

void CheckReport::Begin(const ContentsLocation& /*location*/) {
    out_ << path_ << ": reader: " << ReaderLinkageReport(path_).Line() << "\n";
}

namespace {
const char* const kKindColours = "colours hard to read";
const char* const kKindEmptyTitle = "an empty chapter title";
constexpr int kTextColourLine = 4;  // of the contents block, 1-based
}  // namespace

void CheckReport::Header(const CheckedHeader& header) {
    guessing_ = header.encoding == BookEncoding::kWindows1252;
    chapterDamaged_ = false;  // a header problem says nothing of the texts
    if (guessing_) {
        guess_.Feed(header.title);
        guess_.Feed("\r\n");
        guess_.Feed(header.subtitle);
        guess_.Feed("\r\n");
    }
    // The third option line is the instruction option, and only the exact text "1" counts as on.
    const bool instruction = header.optionLines[2] == "1";
    const std::string warning = ColourContrastWarning(header.windowColour, header.textColour,
                                                      instruction, header.background.present());
    if (!warning.empty()) {
        Problem({kTextColourLine, warning, false, kKindColours, /*warning=*/true});
    }
}

void CheckReport::Chapter(int number, const CheckedChapter& chapter) {
    // A record cut short has its problem said at its title line already.
    const bool damaged = lastProblemLine_ == chapter.line;
    if (std::string warning = ChapterTitleWarning(chapter.title); !warning.empty() && !damaged) {
        Problem({chapter.line, "chapter " + std::to_string(number) + ": " + warning, false,
                 kKindEmptyTitle, /*warning=*/true});
    }
    // Read and cleared before the early return, so a problem in this record never keeps the next
    // record's text from being guessed.
    const bool damagedRecord = chapterDamaged_;
    chapterDamaged_ = false;
    if (!guessing_ || damagedRecord) return;
    guess_.Feed(chapter.title);
    guess_.Feed("\r\n");
    // The text as far as it is readable and the budget goes.
    const ItemRange& text = chapter.text;
    // Stops once the budget is spent; the last read is cut to what is left, e.g. with 4194204
    // bytes fed, only 100 bytes of the next text are read.
    if (text.start < 0 || text.end <= text.start || guessed_ >= kGuessedBytes) return;
    // Opened at the first text needed; a failed open is tried again at each later chapter.
    if (!textsOpen_) textsOpen_ = texts_.Open(path_).ok();
    // A text reaching past the file's end is skipped whole rather than read in part.
    if (!textsOpen_ || text.end > texts_.size()) return;
    std::vector<char> bytes(
        size_t(std::min<int64_t>(text.end - text.start, kGuessedBytes - guessed_)));
    if (!texts_.ReadAt(text.start, bytes.data(), bytes.size()).ok()) return;
    guessed_ += int64_t(bytes.size());
    guess_.Feed(std::string_view(bytes.data(), bytes.size()));
    guess_.Feed("\r\n");
}

void CheckReport::Problem(const ContentsProblem& problem) {
    // Warnings are neither counted nor mark the record damaged, so a book with only warnings still
    // ends in "ok".
    if (!problem.warning) {
        chapterDamaged_ = true;
        ++problems_;
        lastProblemLine_ = problem.line;
    }
    // Counting comes before the limit, so a problem that is held back still prevents "ok" and
    // still keeps its chapter's text out of the guess.
    if (!limit_.Admit(problem.kind)) return;
    out_ << path_ << ":";
    if (problem.line > 0) out_ << problem.line << ":";
    out_ << (problem.warning ? " warning: " : " ") << problem.message << "\n";
}

void CheckReport::Finish() {
    if (const CodePage* page = guessing_ ? guess_.Guess() : nullptr) {
        const std::string number = std::to_string(page->number);
        out_ << path_ << ": warning: its text looks like code page " << number << " (" << page->name
             << "), not Windows-1252: a guess from its bytes, " << guess_.SharePercent()
             << " % of its bytes outside ASCII within words read as " << page->name
             << " letters there. If the book was made on such a system, "
             << "`quire list BOOK --code-page " << number << "` shows it so and `quire rehost "
             << "BOOK --code-page " << number << " -o NEW` makes it a Unicode book.\n";
    }
    for (const std::string& line : limit_.Summary()) out_ << path_ << ": " << line << "\n";
    if (problems_ == 0) out_ << path_ << ": ok\n";
}

}  // namespace quire
