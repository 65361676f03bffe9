#pragma once

#include <cstdint>
#include <string>

namespace quire {

// What "To Clipboard" copies from the open chapter.
enum class CopyChoice {
    kNothing,    // the book forbids copying
    kSelection,  // exactly the selected characters
    kWholeText,  // nothing is selected: the whole chapter text is selected and copied
};

CopyChoice ChooseCopy(bool allowCopy, bool hasSelection);

// The most a copy from a paged chapter view carries, in bytes: a larger selection is refused
// with a message rather than built as text of twice its size (and then twice again by the
// clipboard).
inline constexpr int64_t kLargestPagedCopy = int64_t(16) * 1024 * 1024;

// The error box's words for a selection of `bytes` bytes, more than kLargestPagedCopy.
std::string SelectionTooLargeMessage(int64_t bytes);

}  // namespace quire
