#include "quire/inspect/CheckReport.h"

#include <ostream>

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
}

void CheckReport::Problem(const ContentsProblem& problem) {
    if (!problem.warning) {
        ++problems_;
        lastProblemLine_ = problem.line;
    }
    if (!limit_.Admit(problem.kind)) return;
    out_ << path_ << ":";
    if (problem.line > 0) out_ << problem.line << ":";
    out_ << (problem.warning ? " warning: " : " ") << problem.message << "\n";
}

void CheckReport::Finish() {
    for (const std::string& line : limit_.Summary()) out_ << path_ << ": " << line << "\n";
    if (problems_ == 0) out_ << path_ << ": ok\n";
}

}  // namespace quire
