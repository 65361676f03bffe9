#include "quire/inspect/CheckReport.h"

#include <ostream>

#include "quire/inspect/ReaderLinkageReport.h"

namespace quire {

CheckReport::CheckReport(std::string bookPath, std::ostream& out)
    : path_(std::move(bookPath)), out_(out) {}

void CheckReport::Begin(const ContentsLocation& /*location*/) {
    out_ << path_ << ": reader: " << ReaderLinkageReport(path_).Line() << "\n";
}

void CheckReport::Problem(const ContentsProblem& problem) {
    ++problems_;
    if (!limit_.Admit(problem.kind)) return;
    out_ << path_ << ":";
    if (problem.line > 0) out_ << problem.line << ":";
    out_ << " " << problem.message << "\n";
}

void CheckReport::Finish() {
    for (const std::string& line : limit_.Summary()) out_ << path_ << ": " << line << "\n";
    if (problems_ == 0) out_ << path_ << ": ok\n";
}

}  // namespace quire
