#pragma once

namespace quire {

// Whether a code point is East Asian wide or full-width (Unicode's East Asian Width W or F):
// ideographs, kana, Hangul syllables, full-width forms, most emoji. A printed line gives such
// a character two columns, and may break between two of them where there is no space.
bool IsEastAsianWide(char32_t code);

}  // namespace quire
