/*
 * Ties the item judge into two flows. During `quire check`, ItemJudgingCheck passes every report
 * call on to the real sink and feeds the pictures and sounds of each header and chapter record to
 * a JudgeFeed. During `quire make`, JudgeMadeItems judges a freshly written book and splits what
 * is found into failures and warnings. JudgeFeed holds an ItemJudge only when a judge program was
 * found, and it counts every item so Finish can say how many went unjudged. Problems arrive while
 * items are added or during Finish, so Finish must come after the last record.
 */
#include "quire/judge/BookItemChecks.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>
#include <set>

#include "quire/inspect/ContentsCheck.h"
#include "quire/judge/ItemJudging.h"

namespace quire {

// Feeds items to a judge, or counts them when there is no judge program; every call after a
// failure of the judge only counts.
class JudgeFeed {
public:
    JudgeFeed(const std::string& bookPath, ItemJudge::ProblemSink sink)
        : program_(FindJudgeProgram()) {
        // Without a program, judge_ stays empty and Add only counts.
        if (!program_.empty()) judge_.emplace(program_, bookPath, std::move(sink));
    }

    void Add(ItemToJudge item) {
        ++count_;
        // After the first failure status_ stays failed, and items are still counted.
        if (judge_ && status_.ok()) status_ = judge_->Add(std::move(item));
    }

    // Ok when every item was judged; otherwise why not, for a message that starts "the
    // pictures and sounds ...".
    Status Finish() {
        // With no items there was nothing to judge, so even a missing program is no problem. One
        // item reads "1 picture or sound was not judged".
        if (count_ == 0) return Status::Ok();
        if (!judge_) {
            return Status::NotFound(
                std::to_string(count_) +
                (count_ == 1 ? " picture or sound was" : " pictures and sounds were") +
                " not judged: there is no " + ExpectedJudgeProgram() +
                " (it comes with quire and holds the reader's decoders)");
        }
        // The judge is finished only if nothing failed before, so the first error is the one
        // reported.
        if (status_.ok()) status_ = judge_->Finish();
        if (status_.ok()) return status_;
        return Status::IoError("the pictures and sounds were not all judged: " + status_.message());
    }

private:
    std::string program_;
    std::optional<ItemJudge> judge_;
    Status status_;
    int64_t count_ = 0;
};

namespace {
const char* const kKindRefusedItem = "a picture or sound the reader refuses";
const char* const kKindPictureRoom = "a picture far larger than its room";
}  // namespace

ItemJudgingCheck::ItemJudgingCheck(const std::string& bookPath, ContentsCheckSink& report)
    : report_(report),
      feed_(std::make_unique<JudgeFeed>(bookPath, [this](const ItemProblem& problem) {
          report_.Problem(ContentsProblem{problem.line, problem.message, false,
                                          problem.warning ? kKindPictureRoom : kKindRefusedItem,
                                          problem.warning});
      })) {}

ItemJudgingCheck::~ItemJudgingCheck() = default;

void ItemJudgingCheck::Begin(const ContentsLocation& location) {
    // Items whose range ends past this offset are not judged.
    stored_ = location.start;
    report_.Begin(location);
}

void ItemJudgingCheck::Problem(const ContentsProblem& problem) {
    // Remembered so Add can skip items whose number lines had a problem.
    problemLines_.insert(problem.line);
    report_.Problem(problem);
}

void ItemJudgingCheck::Header(const CheckedHeader& header) {
    report_.Header(header);
    encoding_ = header.encoding;
    // Book-wide items carry chapter 0 and no title.
    Add(header.background, JudgedRole::kBackground, 0, "");
    Add(header.music, JudgedRole::kMusic, 0, "");
    // Cleared after the record's items are added, so problems count against one record only.
    problemLines_.clear();
}

void ItemJudgingCheck::Chapter(int number, const CheckedChapter& chapter) {
    report_.Chapter(number, chapter);
    Add(chapter.picture, JudgedRole::kChapterPicture, number, chapter.title);
    Add(chapter.sound, JudgedRole::kChapterSound, number, chapter.title);
    problemLines_.clear();
}

void ItemJudgingCheck::Add(const CheckedItem& item, JudgedRole role, int number,
                           const std::string& title) {
    const ItemRange& range = item.range;
    // An item whose number lines have a problem is not where its lines say for the reader.
    if (!item.present() || range.start < 0 || range.start >= range.end || range.end > stored_ ||
        problemLines_.count(item.line + 1) != 0 || problemLines_.count(item.line + 2) != 0) {
        return;
    }
    feed_->Add(ItemToJudge{role, item.name, range, number, title, item.line, encoding_});
}

void ItemJudgingCheck::Finish() {
    if (Status s = feed_->Finish(); !s.ok()) {
        report_.Problem(ContentsProblem{0, s.message(), false, kKindRefusedItem});
    }
}

Status JudgeMadeItems(const std::vector<ItemToJudge>& items, const std::string& sourcePath,
                      const std::string& temporaryPath, std::ostream& warnings) {
    auto at = [&sourcePath](int line) {
        return sourcePath + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
    };
    std::string failures;
    JudgeFeed feed(temporaryPath, [&](const ItemProblem& problem) {
        // Warnings and unjudged items only warn; every other finding joins the failures, one per
        // line.
        if (problem.warning || problem.outcome == JudgeOutcome::kUnjudged) {
            warnings << at(problem.line) << "warning: " << problem.message << "\n";
        } else {
            failures += (failures.empty() ? "" : "\n") + at(problem.line) + problem.message;
        }
    });
    for (const ItemToJudge& item : items) feed.Add(item);
    // A feed failure, such as a missing program or a broken judge, warns but does not fail the
    // make.
    if (Status s = feed.Finish(); !s.ok()) warnings << "warning: " << s.message() << "\n";
    if (failures.empty()) return Status::Ok();
    return Status::InvalidArgument(failures);
}

}  // namespace quire
