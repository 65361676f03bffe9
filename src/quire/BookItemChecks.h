#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "container/ItemRange.h"
#include "runtime/Status.h"

namespace quire {

struct BookSource;
struct CheckedContents;
struct Manifest;

// `quire check`: judges every present picture and sound of the checked book whose range lies
// inside the stored items (the others have their problem already) with the reader's own
// decoders (ItemJudge), and adds what it finds to contents.problems at the item's name line,
// in line order. Without a judge program, or when it fails, that is a problem too: a check
// that judged nothing never passes for one that found nothing.
void JudgeContentsItems(const std::string& bookPath, CheckedContents& contents);

// `quire make`: judges the pictures and sounds of the book just written to temporaryPath
// (ranges in the writer's file order, see WriteBook) before it is renamed into place. Fails,
// naming every item the reader would refuse or show only in part at its manifest line. Items
// that could not be judged (no judge program, no sound decoder on this machine) are reported
// on warnings and do not fail the make.
Status JudgeMadeItems(const Manifest& manifest, const BookSource& book,
                      const std::string& temporaryPath, const std::vector<ItemRange>& ranges,
                      std::ostream& warnings);

}  // namespace quire
