#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Where UTF-8 input cannot become Windows-1252: 1-based line and column (columns count
// characters, not bytes), and what is wrong there.
struct EncodingError {
    int line = 0;
    int column = 0;
    std::string what;
};

// What becomes of a character Windows-1252 cannot hold: refused (the default), replaced by
// one chosen character, or by its closest Windows-1252 form ("Ł" becomes "L", "ő" becomes
// "ö", "−" becomes "-", "ﬁ" becomes "fi", "→" becomes "->", a combining mark it cannot compose
// is left out) where one exists and by "?" where none does. In every case an ASCII letter and
// a combining mark written after it that compose to a Windows-1252 letter ("e" and U+0301)
// become that letter, as normalisation to NFC composes them.
enum class Unencodable { kRefuse, kReplace, kClosest };

struct EncodingOptions {
    Unencodable unencodable = Unencodable::kRefuse;
    char replacement = '?';  // a Windows-1252 byte, for kReplace
    // For a Unicode book: every character stays as its UTF-8, which is only checked (and a
    // chapter text's line ends made CR LF); unencodable is never consulted.
    bool unicode = false;
};

// What a conversion met: bytes that are not UTF-8 stop it at once (invalid); characters
// Windows-1252 cannot hold, when refused, are each counted and the first kListedMax of them
// listed, and the conversion goes on so that one run names them all.
struct EncodingReport {
    static constexpr size_t kListedMax = 20;
    std::optional<EncodingError> invalid;
    std::vector<EncodingError> unencodable;
    int64_t unencodableCount = 0;
    bool ok() const { return !invalid && unencodableCount == 0; }
};

// The closest Windows-1252 form of a character it cannot hold, if one exists: the base letter
// of a Latin letter with a mark Windows-1252 lacks (or the same letter with a mark it has),
// ASCII for dashes, primes and spaces of other widths.
std::optional<char> ClosestWindows1252(char32_t codePoint);

// The closest Windows-1252 spelling of a character that takes more than one character: the
// ligatures (ﬁ: "fi"), arrows ("->"), comparison signs ("<="), π ("pi"); empty for any other.
// Tried before ClosestWindows1252.
std::string_view ClosestSpelling(char32_t codePoint);

// A chapter text in UTF-8 as Windows-1252 bytes: a leading byte-order mark is dropped, and
// every line end (LF, CR LF or a lone CR) becomes CR LF, the line end the reader expects.
// Fails on bytes that are not UTF-8 and on characters Windows-1252 cannot hold.
std::optional<std::string> ChapterTextToWindows1252(std::string_view utf8, EncodingError* error);

// One contents line (a title, a name, a path) in UTF-8 as Windows-1252 bytes, nothing else
// changed. Fails like ChapterTextToWindows1252; line and column are those inside the string.
std::optional<std::string> LineToWindows1252(std::string_view utf8, EncodingError* error);

// The same with a choice for characters Windows-1252 cannot hold; the result is empty unless
// report->ok().
std::optional<std::string> ChapterTextToWindows1252(std::string_view utf8,
                                                    const EncodingOptions& options,
                                                    EncodingReport* report);
std::optional<std::string> LineToWindows1252(std::string_view utf8, const EncodingOptions& options,
                                             EncodingReport* report);

// "U+4E2D" followed by the character itself when it can be shown, for messages.
std::string DescribeCodePoint(char32_t codePoint);

}  // namespace quire
