/*
 * Tests how a paragraph's direction is found: ParagraphDirection takes the first strong character
 * outside any isolate, IsRightToLeftParagraph must agree with it, and StrongDirection classifies
 * single code points at range boundaries.
 */
#include "tools/TextDirection.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

// Digits (Arabic-Indic ones included), spaces and punctuation are skipped. An isolate opened by
// U+2066 to U+2068 hides everything up to its matching U+2069, and one left open hides the rest of
// the paragraph. The result is kNone when no strong character lies outside an isolate.
TEST(TextDirection, ParagraphTakesItsFirstStrongCharactersDirection) {
    const struct {
        const char* what;
        std::u16string text;
        TextDirection direction;
    } cases[] = {
        {"Latin", u"Chapter one", TextDirection::kLeftToRight},
        {"Hebrew", u"\u05E4\u05E8\u05E7 \u05D0", TextDirection::kRightToLeft},
        {"Arabic letters are class AL", u"\u0627\u0644\u0641\u0635\u0644",
         TextDirection::kRightToLeft},
        {"Arabic after digits, spaces and punctuation", u"12. \u00AB\u0627",
         TextDirection::kRightToLeft},
        {"Arabic-Indic digits are weak, the Latin after them decides", u"\u0661\u0662 x",
         TextDirection::kLeftToRight},
        {"a Latin word first, then Hebrew", u"Quire \u05E1\u05E4\u05E8",
         TextDirection::kLeftToRight},
        {"Hebrew first, then Latin", u"\u05E1\u05E4\u05E8 Quire", TextDirection::kRightToLeft},
        {"an isolate's letters are left out", u"\u2066abc\u2069 \u05D0",
         TextDirection::kRightToLeft},
        {"nested isolates close one by one", u"\u2067\u2066a\u2069\u05D0\u2069b",
         TextDirection::kLeftToRight},
        {"an unmatched PDI closes nothing", u"\u2069\u05D0", TextDirection::kRightToLeft},
        {"an isolate left open hides the rest", u"1 \u2068\u05D0", TextDirection::kNone},
        {"marks are strong: RLM", u"\u200F(1)", TextDirection::kRightToLeft},
        {"a supplementary right-to-left letter (Phoenician)", u"\U00010900",
         TextDirection::kRightToLeft},
        {"a supplementary left-to-right letter (Gothic) as a pair", u"\U00010330\u05D0",
         TextDirection::kLeftToRight},
        {"a lone surrogate is neutral", u"\xD800\u05D0", TextDirection::kRightToLeft},
        {"no strong character", u"123 - 4.5 !", TextDirection::kNone},
        {"empty", u"", TextDirection::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParagraphDirection(c.text), c.direction);
        // The boolean form is true exactly when the direction is right-to-left, so kNone reads as
        // not right-to-left.
        EXPECT_EQ(IsRightToLeftParagraph(c.text), c.direction == TextDirection::kRightToLeft);
    }
}

// Each pair straddles an edge of a strong range, such as @ before A and [ after Z, so an
// off-by-one in a range bound changes one result.
TEST(TextDirection, StrongDirectionAtTheTablesEdges) {
    const struct {
        char32_t code;
        TextDirection direction;
    } cases[] = {
        {0x0040, TextDirection::kNone},        {0x0041, TextDirection::kLeftToRight},
        {0x005A, TextDirection::kLeftToRight}, {0x005B, TextDirection::kNone},
        {0x05D0, TextDirection::kRightToLeft}, {0x05EA, TextDirection::kRightToLeft},
        {0x0660, TextDirection::kNone},        {0xFB1D, TextDirection::kRightToLeft},
        {0xFEFC, TextDirection::kRightToLeft}, {0xFEFF, TextDirection::kNone},
        {0x4E00, TextDirection::kLeftToRight}, {0x1E900, TextDirection::kRightToLeft},
        {0x10FFFF, TextDirection::kNone},      {0x0000, TextDirection::kNone},
    };
    for (const auto& c : cases) {
        // The code is traced as unsigned so it prints as a number.
        SCOPED_TRACE(unsigned(c.code));
        EXPECT_EQ(StrongDirection(c.code), c.direction);
    }
}

}  // namespace
}  // namespace quire
