#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire {

// Unicode simple case folding: the one code point a code point folds to (itself when it has
// no folding). "Σ", "σ" and "ς" all fold to "σ", "Ж" to "ж", "K" (Kelvin) to "k".
char32_t SimpleCaseFold(char32_t code);

// Find in a Unicode book's text (UTF-8): the first hit of needle at or after byte `from`, with
// both sides folded by SimpleCaseFold character by character. A hit starts and ends on
// character boundaries; a byte that begins no well-formed sequence matches nothing. Returns the
// hit's byte offset and its byte length in *length (which folding may make differ from the
// needle's), or -1. An empty needle, or one that is not UTF-8, finds nothing.
int64_t FindFoldedUtf8(std::string_view text, std::string_view needle, size_t from,
                       int64_t* length);

}  // namespace quire
