/*
 * Strips mnemonic ampersands from a caption in one pass over its UTF-16 units.
 */
#include "tools/LabelText.h"

namespace quire {

std::u16string LabelShownText(std::u16string_view caption) {
    std::u16string shown;
    shown.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 == caption.size()) break;
            // Skips the & itself; the unit after it, even a second &, is kept as is.
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

}  // namespace quire
