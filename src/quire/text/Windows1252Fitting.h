#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quire {

// UTF-8 text reduced to characters Windows-1252 can hold, so `quire make` accepts it: common
// typographic stand-ins (other spaces, hyphens, the minus sign, primes) become their nearest
// Windows-1252 character, zero-width characters are dropped, and everything else becomes "?".
// Bytes that are not UTF-8 become "?" too. Each character replaced or dropped is counted in
// *replaced (by code point) when given.
std::string FitToWindows1252(std::string_view utf8, std::map<char32_t, int>* replaced = nullptr);

// Whether FitToWindows1252 would keep every character of utf8 or give it a stand-in, never a
// "?" (bytes that are not UTF-8, and U+FFFD itself, are left out of the question: they read as
// a mark of loss in either encoding). When not, *first is the first character it would lose.
bool FitsWindows1252(std::string_view utf8, char32_t* first = nullptr);

}  // namespace quire
