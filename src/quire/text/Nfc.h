#pragma once

#include <string>
#include <string_view>

namespace quire {

// utf8 in Unicode Normalization Form C: canonically decomposed (Hangul syllables by their
// arithmetic), combining marks put in canonical order, then composed again except where the
// composition exclusions keep a character decomposed. Tables come from
// scripts/generate-nfc-tables. Bytes that begin no well-formed sequence are copied as they are
// and block composition across them, so the caller decides whether such input is an error.
// Linear in the input; a text that is all ASCII is returned unchanged without decoding.
std::string ToNfc(std::string_view utf8);

}  // namespace quire
