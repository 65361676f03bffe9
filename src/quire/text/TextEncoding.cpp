/*
 * Turns UTF-8 into Windows-1252 bytes, or for a Unicode book only checks it and copies it through.
 * Convert walks the input one code point at a time and keeps a 1-based line and a character column
 * for errors. For each character it tries, in order, a direct Windows-1252 byte, a composition
 * with the ASCII letter before it, then the chosen Unencodable policy. The public overloads differ
 * only in whether line ends become CR LF and whether the caller gets the whole EncodingReport or,
 * through FirstProblem, just its first problem.
 */
#include "quire/text/TextEncoding.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "container/BookEncoding.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

// Windows-1252 bytes for U+0100 to U+017F (Latin Extended-A): the base letter, or the same
// letter with a mark Windows-1252 has (Hungarian double acutes become umlauts). The letters
// Windows-1252 holds itself (Œ œ Š š Ÿ Ž ž) never reach this table; "?" marks no close form.
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii??JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "\xD6\xF6??RrRrRrSsSsSs"
    "??TtTtTtUuUuUuUu"
    "\xDC\xFCUuWwYy?ZzZz??s";
// One entry per code point from U+0100 to U+017F plus the literal's terminating null, so indexing
// by c - 0x100 stays inside the array.
static_assert(sizeof kLatinExtendedA == 0x80 + 1);

// An ASCII base letter and a combining mark whose composed letter Windows-1252 holds at byte.
struct Composition {
    char32_t base;
    char32_t mark;
    uint8_t byte;
};

constexpr Composition kCompositions[] = {
#include "quire/text/Windows1252Compositions.inc"
};

bool IsCombiningMark(char32_t code) { return code >= 0x300 && code <= 0x36F; }

// The Windows-1252 byte of an ASCII letter and a combining mark composed ("e" and U+0301: é).
std::optional<uint8_t> Composed(char base, char32_t mark) {
    // The search is linear; base is widened through uint8_t so that a byte above 0x7F cannot
    // sign-extend into a match.
    for (const Composition& c : kCompositions)
        if (c.base == char32_t(uint8_t(base)) && c.mark == mark) return c.byte;
    return std::nullopt;
}

std::optional<std::string> Convert(std::string_view utf8, bool convertLineEnds,
                                   const EncodingOptions& options, EncodingReport* report) {
    // Only chapter texts drop the byte-order mark; a single contents line keeps it and it is
    // handled like any other character.
    if (convertLineEnds && utf8.starts_with(kUnicodeMark)) utf8.remove_prefix(kUnicodeMark.size());
    *report = EncodingReport{};
    std::string out;
    // Leaves room for line ends growing from one byte to two: a 3200-byte text reserves 3300.
    out.reserve(utf8.size() + utf8.size() / 32);
    int line = 1;
    int column = 1;
    bool lastWasAsciiLetter = false;
    for (size_t at = 0; at < utf8.size();) {
        char c = utf8[at];
        if (convertLineEnds && (c == '\r' || c == '\n')) {
            // CR LF is consumed as one line end and a lone CR or LF as one; each writes CR LF, so
            // "a\rb" and "a\r\nb" give the same bytes.
            at += (c == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n') ? 2 : 1;
            out += "\r\n";
            lastWasAsciiLetter = false;
            ++line;
            column = 1;
            continue;
        }
        char32_t codePoint = 0;
        const auto length = size_t(DecodeUtf8At(utf8, at, &codePoint));
        // A zero length marks bytes that are not UTF-8; conversion stops at once and names the
        // first byte, so a 0xC0 byte is reported as "byte C0".
        if (length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", unsigned(uint8_t(c)));
            report->invalid =
                EncodingError{line, column, std::string("byte ") + hex + " is not valid UTF-8"};
            return std::nullopt;
        }
        std::optional<uint8_t> byte;
        // A mark written after an ASCII letter that Windows-1252 holds composed with it is
        // that letter, as normalisation to NFC makes it.
        const bool afterLetter = lastWasAsciiLetter;
        // This is set before the character is written so that the next iteration knows whether it
        // follows an ASCII letter; it stays false for Unicode books, which never compose.
        lastWasAsciiLetter = !options.unicode && length == 1 && std::isalpha(uint8_t(c)) != 0;
        if (options.unicode) {
            out.append(utf8.substr(at, length));
        } else if ((byte = UnicodeToWindows1252(codePoint))) {
            out += char(*byte);
        } else if (IsCombiningMark(codePoint) && afterLetter &&
                   (byte = Composed(out.back(), codePoint))) {
            out.back() = char(*byte);
        } else if (options.unencodable == Unencodable::kReplace) {
            out += options.replacement;
        } else if (options.unencodable == Unencodable::kClosest) {
            if (!IsCombiningMark(codePoint)) {  // a mark alone: the letter before is closest
                const std::string_view spelled = ClosestSpelling(codePoint);
                if (!spelled.empty()) {
                    out += spelled;
                } else {
                    // A multi-character spelling is preferred over a single byte, and a character
                    // with neither becomes "?".
                    out += ClosestWindows1252(codePoint).value_or('?');
                }
            }
        } else {
            // The list is capped but the count is not, so a text with 500 unencodable characters
            // lists 20 and reports 500.
            if (report->unencodable.size() < EncodingReport::kListedMax) {
                report->unencodable.push_back(EncodingError{
                    line, column,
                    "character " + DescribeCodePoint(codePoint) + " has no Windows-1252 form"});
            }
            ++report->unencodableCount;
        }
        at += length;
        ++column;
    }
    // Under kRefuse the whole input is scanned before failing, so every unencodable character is
    // counted.
    if (!report->ok()) return std::nullopt;
    return out;
}

std::optional<std::string> FirstProblem(std::optional<std::string> result,
                                        const EncodingReport& report, EncodingError* error) {
    // An invalid byte takes precedence; otherwise the failure came from a refused character, and
    // the first one listed is reported.
    if (!result && error != nullptr) {
        *error = report.invalid ? *report.invalid : report.unencodable.front();
    }
    return result;
}

}  // namespace

std::optional<std::string> ChapterTextToWindows1252(std::string_view utf8, EncodingError* error) {
    EncodingReport report;
    return FirstProblem(Convert(utf8, /*convertLineEnds=*/true, {}, &report), report, error);
}

std::optional<std::string> LineToWindows1252(std::string_view utf8, EncodingError* error) {
    EncodingReport report;
    return FirstProblem(Convert(utf8, /*convertLineEnds=*/false, {}, &report), report, error);
}

std::optional<std::string> ChapterTextToWindows1252(std::string_view utf8,
                                                    const EncodingOptions& options,
                                                    EncodingReport* report) {
    return Convert(utf8, /*convertLineEnds=*/true, options, report);
}

std::optional<std::string> LineToWindows1252(std::string_view utf8, const EncodingOptions& options,
                                             EncodingReport* report) {
    return Convert(utf8, /*convertLineEnds=*/false, options, report);
}

std::optional<char> ClosestWindows1252(char32_t c) {
    // Latin Extended-A is looked up by offset, so U+0141 reads entry 0x41 of the table.
    if (c >= 0x100 && c < 0x180) {
        char close = kLatinExtendedA[c - 0x100];
        // The table marks "no close form" with '?', which becomes no answer so that the caller
        // picks its own fallback.
        if (close != '?') return close;
        return std::nullopt;
    }
    switch (c) {
        case 0x0218:
            return 'S';  // Romanian comma-below letters
        case 0x0219:
            return 's';
        case 0x021A:
            return 'T';
        case 0x021B:
            return 't';
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2015:
        case 0x2043:
        case 0x2212:
            return '-';
        case 0x2032:
        case 0x201B:
            return '\'';
        case 0x2033:
        case 0x201F:
            return '"';
        case 0x2024:
            return '.';
        case 0x2044:
        case 0x2215:
            return '/';
        case 0x2002:
        case 0x2003:
        case 0x2004:
        case 0x2005:
        case 0x2006:
        case 0x2007:
        case 0x2008:
        case 0x2009:
        case 0x200A:
        case 0x202F:
        case 0x205F:
            return ' ';
        default:
            return std::nullopt;
    }
}

std::string_view ClosestSpelling(char32_t c) {
    switch (c) {
        case 0xFB00:
            return "ff";
        case 0xFB01:
            return "fi";
        case 0xFB02:
            return "fl";
        case 0xFB03:
            return "ffi";
        case 0xFB04:
            return "ffl";
        case 0xFB05:
        case 0xFB06:
            return "st";
        case 0x2192:
            return "->";
        case 0x2190:
            return "<-";
        case 0x2194:
            return "<->";
        case 0x21D2:
            return "=>";
        case 0x21D0:
        case 0x2264:
            return "<=";
        case 0x2265:
            return ">=";
        case 0x2260:
            return "!=";
        case 0x2248:
            return "~";
        case 0x03C0:
            return "pi";
        case 0x03A0:
            return "Pi";
        case 0x221E:
            return "infinity";
        default:
            return {};
    }
}

std::string DescribeCodePoint(char32_t codePoint) {
    char name[16];
    // Writes at least four hex digits: U+E9 gives "U+00E9" and U+1F600 gives "U+1F600".
    std::snprintf(name, sizeof name, "U+%04X", unsigned(codePoint));
    std::string text = name;
    // C0 controls, DEL and the C1 controls from U+0080 to U+009F get only their number, since
    // writing them out would not show a character.
    bool printable =
        codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0);
    if (printable) {
        text += " '";
        AppendUtf8(text, codePoint);
        text += "'";
    }
    return text;
}

}  // namespace quire
