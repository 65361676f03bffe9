#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "container/ItemRange.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/judge/ItemJudging.h"
#include "runtime/Status.h"

namespace quire {

class JudgeFeed;

// `quire check`: stands between the contents check and its report. Every present picture and
// sound whose range lies inside the stored items (the others have their problem already) and
// whose number lines have no problem is handed, as its record is read, to the reader's own
// decoders (ItemJudge); what they find goes to the report as a problem at the item's name line.
// Without a judge program, or when it fails, that is a problem too: a check that judged
// nothing never passes for one that found nothing. Holds no more than the items in flight.
class ItemJudgingCheck : public ContentsCheckSink {
public:
    ItemJudgingCheck(const std::string& bookPath, ContentsCheckSink& report);
    ~ItemJudgingCheck() override;

    void Begin(const ContentsLocation& location) override;
    void Header(const CheckedHeader& header) override;
    void Chapter(int number, const CheckedChapter& chapter) override;
    void Problem(const ContentsProblem& problem) override;
    // Waits for the last verdicts; call once the contents check has ended.
    void Finish();

private:
    void Add(const CheckedItem& item, JudgedRole role, int number, const std::string& title);

    ContentsCheckSink& report_;
    std::unique_ptr<JudgeFeed> feed_;
    int64_t stored_ = 0;
    std::set<int> problemLines_;  // of the header or record being read
    BookEncoding encoding_ = BookEncoding::kWindows1252;
};

// `quire make`: judges the pictures and sounds of the book just written to temporaryPath
// before it is renamed into place. Each item carries its range in that file and the line of
// the source (the manifest at sourcePath) that names it. Fails, naming every item the reader
// would refuse or show only in part as "SOURCE:LINE: ..." (one line each). Items that could
// not be judged (no judge program, no sound decoder on this machine) are reported on warnings
// and do not fail the make.
Status JudgeMadeItems(const std::vector<ItemToJudge>& items, const std::string& sourcePath,
                      const std::string& temporaryPath, std::ostream& warnings);

}  // namespace quire
