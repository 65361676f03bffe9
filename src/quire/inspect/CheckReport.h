#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "quire/inspect/ContentsCheck.h"
#include "quire/inspect/RepeatedProblemLimit.h"
#include "quire/text/CodePageGuess.h"
#include "runtime/ReadOnlyFile.h"

namespace quire {

// What `quire check` prints, written as the check reads the book: first the reader line, then
// one line per problem or warning with its contents line ("BOOK:LINE: message"), the first
// RepeatedProblemLimit::kShownPerKind of each kind, and at the end one line per kind with more
// ("BOOK: ... and N more such problems (KIND)"). Of a Windows-1252 book it also guesses
// whether the text was written in another code page (CodePageGuess, from its titles and up to
// kGuessedBytes of the chapter texts of records without a problem) and says so in a warning
// worded as a guess.
class CheckReport : public ContentsCheckSink {
public:
    CheckReport(std::string bookPath, std::ostream& out);

    void Begin(const ContentsLocation& location) override;
    // Warn of what makes the book hard to read (ReadabilityAdvice).
    void Header(const CheckedHeader& header) override;
    void Chapter(int number, const CheckedChapter& chapter) override;
    // A problem is counted; a warning ("BOOK:LINE: warning: ...") is not.
    void Problem(const ContentsProblem& problem) override;
    // The summary lines of the problems held back; then "BOOK: ok" when there was none.
    void Finish();

    int64_t problems() const { return problems_; }

    static constexpr int64_t kGuessedBytes = 4 << 20;

private:
    std::string path_;
    std::ostream& out_;
    RepeatedProblemLimit limit_;
    int64_t problems_ = 0;
    int lastProblemLine_ = 0;
    bool guessing_ = false;        // a Windows-1252 book
    bool chapterDamaged_ = false;  // a problem since the last chapter: its ranges are not text
    CodePageGuess guess_;
    int64_t guessed_ = 0;  // chapter text bytes fed to guess_
    ReadOnlyFile texts_;   // opened at the first chapter text guessed from
    bool textsOpen_ = false;
};

}  // namespace quire
