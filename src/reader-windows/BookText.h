#pragma once

#include <string>
#include <string_view>

#include "container/BookEncoding.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"
#include "tools/TextDirection.h"

namespace quire {

// The window shows one book; its encoding is set once the book is open (Windows-1252 until
// then, as for the start-up boxes).
inline BookEncoding shownBookEncoding = BookEncoding::kWindows1252;

// Text from the book as the wide calls show it: Windows-1252 one UTF-16 unit per byte (so a
// byte offset is a character position); a Unicode book's UTF-8 decoded, a byte that begins no
// well-formed sequence shown as U+FFFD.
inline std::wstring BookText(std::string_view bytes) {
    const std::u16string decoded = shownBookEncoding == BookEncoding::kUnicode
                                       ? DecodeUtf8ToUtf16(bytes)
                                       : DecodeWindows1252(bytes);
    return std::wstring(decoded.begin(), decoded.end());
}

// Whether shown text runs right to left: the Linux reader's rule (tools/TextDirection) on its
// UTF-16 units. Windows-1252 has no right-to-left letter, so only a Unicode book's text can.
inline bool IsRightToLeftText(std::wstring_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return IsRightToLeftParagraph(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The same text as UTF-8, for the error boxes' messages.
inline std::string BookTextUtf8(std::string_view bytes) {
    return BookTextToUtf8(bytes, shownBookEncoding);
}

}  // namespace quire
