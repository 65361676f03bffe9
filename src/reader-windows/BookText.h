#pragma once

#include <string>
#include <string_view>

#include "runtime/CodePage.h"

namespace quire {

// Text from the book (Windows-1252 bytes) as the wide calls show it: one UTF-16 unit per byte,
// so a byte offset is a character position.
inline std::wstring BookText(std::string_view bytes) {
    const std::u16string decoded = DecodeWindows1252(bytes);
    return std::wstring(decoded.begin(), decoded.end());
}

}  // namespace quire
