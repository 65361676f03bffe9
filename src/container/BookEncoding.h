#pragma once

#include <string>
#include <string_view>

namespace quire {

// How a book's text is stored: its titles, names and chapter texts. A contents block that
// begins with kUnicodeMark is a Unicode book (UTF-8, the mark not part of the title); any other
// is Windows-1252, read byte for byte as books always were. Line ends are CR LF in both.
enum class BookEncoding { kWindows1252, kUnicode };

// The UTF-8 byte order mark.
inline constexpr std::string_view kUnicodeMark = "\xEF\xBB\xBF";

// The name the tools print and the manifest's `encoding` key takes: "windows-1252", "unicode".
constexpr std::string_view EncodingName(BookEncoding encoding) {
    return encoding == BookEncoding::kUnicode ? "unicode" : "windows-1252";
}

// Text of a book (a title, a name, a chapter text) as UTF-8 for the tools' output: Windows-1252
// decoded byte for byte; a Unicode book's UTF-8 as it is, each byte that begins no well-formed
// sequence shown as U+FFFD, as the reader shows it.
std::string BookTextToUtf8(std::string_view bytes, BookEncoding encoding);

}  // namespace quire
