#pragma once

namespace quire {

// The line-start and line-end rules of Chinese and Japanese text (kinsoku), as a printed line
// applies them where it breaks between two wide characters:
//  - a character that closes or trails (a closing bracket or quote, 、。，．・：；？！, the
//    long vowel mark ー, the iteration marks, small kana) may not begin a line;
//  - a character that opens (an opening bracket or quote) may not end one.
// Only characters that are East Asian wide matter to the printed line (it never breaks beside a
// narrow one there), but the closing and opening curly quotes, which Chinese sets full-width,
// are listed too.
bool MayNotStartLine(char32_t code);
bool MayNotEndLine(char32_t code);

}  // namespace quire
