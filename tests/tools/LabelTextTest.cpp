/*
 * Checks, case by case, which characters of a caption LabelShownText keeps once its ampersand
 * mnemonic marks are taken out.
 */
#include "tools/LabelText.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(LabelText, MnemonicMarksAreNotShown) {
    const struct {
        std::u16string caption, shown;
    } cases[] = {
        {u"Click on any chapter.", u"Click on any chapter."},
        {u"&Title", u"Title"},
        {u"Salt && Pepper", u"Salt & Pepper"},
        {u"a&&&b", u"a&b"},
        {u"ends with &", u"ends with "},
        {u"&", u""},
        {u"\u05E1\u05E4&\u05E8", u"\u05E1\u05E4\u05E8"},
        {u"", u""},
    };
    // In a&&&b the pair prints one ampersand and the lone one vanishes.
    for (const auto& c : cases) EXPECT_EQ(LabelShownText(c.caption), c.shown);
}

}  // namespace
}  // namespace quire
