#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quire {

// Where UTF-8 input cannot become Windows-1252: 1-based line and column (columns count
// characters, not bytes), and what is wrong there.
struct EncodingError {
    int line = 0;
    int column = 0;
    std::string what;
};

// A chapter text in UTF-8 as Windows-1252 bytes: a leading byte-order mark is dropped, and
// every line end (LF, CR LF or a lone CR) becomes CR LF, the line end the reader expects.
// Fails on bytes that are not UTF-8 and on characters Windows-1252 cannot hold.
std::optional<std::string> ChapterTextToWindows1252(std::string_view utf8, EncodingError* error);

// One contents line (a title, a name, a path) in UTF-8 as Windows-1252 bytes, nothing else
// changed. Fails like ChapterTextToWindows1252; line and column are those inside the string.
std::optional<std::string> LineToWindows1252(std::string_view utf8, EncodingError* error);

// "U+4E2D" followed by the character itself when it can be shown, for messages.
std::string DescribeCodePoint(char32_t codePoint);

}  // namespace quire
