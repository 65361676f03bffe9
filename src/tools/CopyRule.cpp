/*
 * Decides what the clipboard button copies from the copy permission and the selection, and words
 * the refusal of an oversized selection.
 */
#include "tools/CopyRule.h"

namespace quire {

CopyChoice ChooseCopy(bool allowCopy, bool hasSelection) {
    if (!allowCopy) return CopyChoice::kNothing;
    return hasSelection ? CopyChoice::kSelection : CopyChoice::kWholeText;
}

std::string SelectionTooLargeMessage(int64_t bytes) {
    // Shifting by 20 gives whole MiB, so the 16 MiB limit reads as 16.
    return "The selection is too large to copy: " + std::to_string(bytes) +
           " bytes, and the reader copies up to " + std::to_string(kLargestPagedCopy >> 20) +
           " MiB at a time. Select a smaller part of the chapter.";
}

}  // namespace quire
