#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "quire/inspect/ContentsCheck.h"
#include "quire/inspect/RepeatedProblemLimit.h"

namespace quire {

// What `quire check` prints, written as the check reads the book: first the reader line, then
// one line per problem or warning with its contents line ("BOOK:LINE: message"), the first
// RepeatedProblemLimit::kShownPerKind of each kind, and at the end one line per kind with more
// ("BOOK: ... and N more such problems (KIND)").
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

private:
    std::string path_;
    std::ostream& out_;
    RepeatedProblemLimit limit_;
    int64_t problems_ = 0;
    int lastProblemLine_ = 0;
};

}  // namespace quire
