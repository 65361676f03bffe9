#include "tools/CopyRule.h"

namespace quire {

CopyChoice ChooseCopy(bool allowCopy, bool hasSelection) {
    if (!allowCopy) return CopyChoice::kNothing;
    return hasSelection ? CopyChoice::kSelection : CopyChoice::kWholeText;
}

}  // namespace quire
