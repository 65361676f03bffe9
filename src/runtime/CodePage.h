#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

// Windows-1252. Book text stays in these bytes; it is turned into Unicode only for display
// and the clipboard. Every byte maps to exactly one UTF-16 unit (the five undefined bytes
// 81, 8D, 8F, 90, 9D map to the code point of the same number), so byte offset k of a text is
// position k of its decoded form.
char16_t Windows1252ToUnicode(uint8_t byte);
// The whole map, indexed by byte, for loops that decode large texts.
const std::array<char16_t, 256>& Windows1252Table();
std::u16string DecodeWindows1252(std::string_view bytes);
std::string DecodeWindows1252ToUtf8(std::string_view bytes);
// The byte for a code point, or nothing when Windows-1252 has no form for it.
std::optional<uint8_t> UnicodeToWindows1252(char32_t codePoint);

}  // namespace quire
