/*
 * Runs a book's pictures and sounds through a separate judge program and turns its reports into
 * problems or messages. JudgeFeed wraps an optional ItemJudge. It counts every item it is given,
 * forwards items only while the judge exists and has not failed, and its Finish folds a missing
 * program, a failed item or a failed finish into one Status. JudgeContentsItems feeds the items of
 * an already checked book and merges the reports into contents.problems, sorted by line.
 * JudgeMadeItems feeds the items of a freshly written book by their index into the writer's
 * ranges, and splits the reports into warnings and a failure status.
 */
#include "quire/BookItemChecks.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>
#include <set>

#include "container/BookWriter.h"
#include "quire/ContentsCheck.h"
#include "quire/ItemJudging.h"
#include "quire/Manifest.h"

namespace quire {

namespace {

// Feeds items to a judge, or counts them when there is no judge program; every call after a
// failure of the judge only counts.
class JudgeFeed {
public:
    // The judge is built only when FindJudgeProgram gives a non-empty path; otherwise judge_ stays
    // empty, Add only counts, and Finish can say how many items went unjudged.
    JudgeFeed(const std::string& bookPath, ItemJudge::ProblemSink sink)
        : program_(FindJudgeProgram()) {
        if (!program_.empty()) judge_.emplace(program_, bookPath, std::move(sink));
    }

    void Add(ItemToJudge item) {
        ++count_;
        // status_ keeps the first failure of the judge; later items are still counted but not
        // sent, so the final message carries that first error.
        if (judge_ && status_.ok()) status_ = judge_->Add(std::move(item));
    }

    // Ok when every item was judged; otherwise why not, for a message that starts "the
    // pictures and sounds ...".
    Status Finish() {
        // With no items nothing was left unjudged, so even a missing judge program gives Ok.
        if (count_ == 0) return Status::Ok();
        if (!judge_) {
            // Example: three counted items and no program give "3 pictures and sounds were not
            // judged: there is no ...", while one item gives the singular wording.
            return Status::NotFound(
                std::to_string(count_) +
                (count_ == 1 ? " picture or sound was" : " pictures and sounds were") +
                " not judged: there is no " + ExpectedJudgeProgram() +
                " (it comes with quire and holds the reader's decoders)");
        }
        // Finish is asked only of a judge that has not failed yet; a failure from Add or from
        // Finish ends in the same IoError prefix.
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

}  // namespace

void JudgeContentsItems(const std::string& bookPath, CheckedContents& contents) {
    std::vector<ContentsProblem> found;
    JudgeFeed feed(bookPath, [&found](const ItemProblem& problem) {
        // Each judge report becomes a non-blocking problem at the line the judge gives.
        found.push_back(ContentsProblem{problem.line, problem.message, false});
    });
    // An item's range must end no later than contents.location.start; ranges reaching past it are
    // not judged here.
    const int64_t stored = contents.location.start;
    // An item whose number lines have a problem is not where its lines say for the reader.
    std::set<int> problemLines;
    for (const ContentsProblem& problem : contents.problems) problemLines.insert(problem.line);
    auto add = [&](const CheckedItem& item, JudgedRole role, const CheckedChapter* chapter,
                   int number) {
        const ItemRange& range = item.range;
        if (!item.present() || range.start < 0 || range.start >= range.end || range.end > stored ||
            problemLines.count(item.line + 1) != 0 || problemLines.count(item.line + 2) != 0) {
            return;
        }
        feed.Add(
            ItemToJudge{role, item.name, range, number, chapter ? chapter->title : "", item.line});
    };
    add(contents.background, JudgedRole::kBackground, nullptr, 0);
    add(contents.music, JudgedRole::kMusic, nullptr, 0);
    for (size_t i = 0; i < contents.chapters.size(); ++i) {
        const CheckedChapter& chapter = contents.chapters[i];
        // Chapters are numbered from 1 and carry their title, so a report can name its chapter.
        add(chapter.picture, JudgedRole::kChapterPicture, &chapter, int(i + 1));
        add(chapter.sound, JudgedRole::kChapterSound, &chapter, int(i + 1));
    }
    if (Status s = feed.Finish(); !s.ok()) found.push_back(ContentsProblem{0, s.message(), false});
    if (found.empty()) return;
    contents.problems.insert(contents.problems.end(), found.begin(), found.end());
    std::stable_sort(contents.problems.begin(), contents.problems.end(),
                     [](const ContentsProblem& a, const ContentsProblem& b) {
                         return (a.line == 0 ? INT_MAX : a.line) < (b.line == 0 ? INT_MAX : b.line);
                     });
}

Status JudgeMadeItems(const Manifest& manifest, const BookSource& book,
                      const std::string& temporaryPath, const std::vector<ItemRange>& ranges,
                      std::ostream& warnings) {
    // Builds the location prefix: "path:12: " for a positive line, "path: " when the line is 0 or
    // less.
    auto at = [&manifest](int line) {
        return manifest.path + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
    };
    std::string failures;
    JudgeFeed feed(temporaryPath, [&](const ItemProblem& problem) {
        // Unjudged items turn into warnings at once; every other outcome is collected, one per
        // line, into the failure message.
        if (problem.outcome == JudgeOutcome::kUnjudged) {
            warnings << at(problem.line) << "warning: " << problem.message << "\n";
        } else {
            failures += (failures.empty() ? "" : "\n") + at(problem.line) + problem.message;
        }
    });
    auto add = [&](const BookItemSource& source, size_t index, JudgedRole role, int line,
                   int chapter) {
        // An absent source, an index beyond ranges or an empty or reversed range is not judged.
        if (source.absent() || index >= ranges.size() || ranges[index].start >= ranges[index].end)
            return;
        // chapter is 1-based here, and 0 marks a book-wide item with no title.
        const std::string title = chapter > 0 ? book.chapters[size_t(chapter - 1)].title : "";
        feed.Add(ItemToJudge{role, source.name, ranges[index], chapter, title, line});
    };
    // The writer's file order: background, music, then text, picture, sound per chapter.
    add(book.background, 0, JudgedRole::kBackground, manifest.background.line, 0);
    add(book.music, 1, JudgedRole::kMusic, manifest.music.line, 0);
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        const int line = i < manifest.chapters.size() ? manifest.chapters[i].line : 0;
        const int pictureLine =
            i < manifest.chapters.size() ? manifest.chapters[i].picture.line : line;
        const int soundLine = i < manifest.chapters.size() ? manifest.chapters[i].sound.line : line;
        // Index 2 + 3*i is the chapter text, which is not judged, and the picture and sound follow
        // it. Example: chapter i = 1 uses ranges 6 and 7.
        add(book.chapters[i].picture, 2 + 3 * i + 1, JudgedRole::kChapterPicture, pictureLine,
            int(i + 1));
        add(book.chapters[i].sound, 2 + 3 * i + 2, JudgedRole::kChapterSound, soundLine,
            int(i + 1));
    }
    // A missing or failed judge only warns, so the make still succeeds when no item was found to
    // refuse.
    if (Status s = feed.Finish(); !s.ok()) warnings << "warning: " << s.message() << "\n";
    if (failures.empty()) return Status::Ok();
    // All refused items are joined into one InvalidArgument, one manifest location per line.
    return Status::InvalidArgument(failures);
}

}  // namespace quire
