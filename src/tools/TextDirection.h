#pragma once

#include <string_view>

namespace quire {

// Which way a paragraph of book text runs, by the rule both readers lay it out with: the
// direction of its first strong character (bidirectional class L, or R or AL), characters
// between an isolate initiator (LRI, RLI, FSI) and its PDI left out, as the Unicode
// bidirectional algorithm's rules P2 and P3 find it. A paragraph with no strong character
// (digits, punctuation, nothing) has none, and is laid out left to right.
enum class TextDirection { kNone, kLeftToRight, kRightToLeft };

// The strong direction of one code point, kNone for all but classes L, R and AL.
TextDirection StrongDirection(char32_t code);

// text: UTF-16, one paragraph (a line end in it is taken as any other neutral character); a
// lone surrogate is neutral.
TextDirection ParagraphDirection(std::u16string_view text);

inline bool IsRightToLeftParagraph(std::u16string_view text) {
    return ParagraphDirection(text) == TextDirection::kRightToLeft;
}

}  // namespace quire
