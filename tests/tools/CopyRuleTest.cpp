/*
 * Checks ChooseCopy on all four pairs of its two flags.
 */
#include "tools/CopyRule.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(CopyRule, ForbiddenCopiesNothingElseTheSelectionOrTheWholeText) {
    struct Case {
        bool allowCopy, hasSelection;
        CopyChoice expected;
    };
    // When copying is not allowed the result is kNothing with or without a selection; otherwise a
    // selection wins over the whole text.
    const Case cases[] = {
        {false, false, CopyChoice::kNothing},
        {false, true, CopyChoice::kNothing},
        {true, true, CopyChoice::kSelection},
        {true, false, CopyChoice::kWholeText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCopy(c.allowCopy, c.hasSelection), c.expected)
            << c.allowCopy << c.hasSelection;
    }
}

}  // namespace
}  // namespace quire
