#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "quire/inspect/BookSearch.h"
#include "runtime/Status.h"

namespace quire {

// `quire find` in a Unicode book: SearchBook's contract with the reader's Find of a Unicode book
// (FindFoldedUtf8): needle is UTF-8 (not empty), letters of every alphabet match in either case
// by simple case folding, hits start and end on character boundaries, and the next search
// starts at the next character behind a hit. Each chapter's text is read whole, up to the
// book file's end; a line is shown in a window cut on character boundaries.
Status SearchUnicodeBook(const std::string& bookPath, std::string_view needle, int64_t maxCount,
                         const std::function<void(const FoundLine&)>& sink, SearchSummary* summary);

}  // namespace quire
