#pragma once

namespace quire {

// What "To Clipboard" copies from the open chapter.
enum class CopyChoice {
    kNothing,    // the book forbids copying
    kSelection,  // exactly the selected characters
    kWholeText,  // nothing is selected: the whole chapter text is selected and copied
};

CopyChoice ChooseCopy(bool allowCopy, bool hasSelection);

}  // namespace quire
