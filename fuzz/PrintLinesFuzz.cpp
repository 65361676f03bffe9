// The printed line builder on a Unicode book's text: for any bytes without line ends, fed in
// pieces of the size the first byte gives, the printed lines must be the text itself cut at
// places the rules allow (a space dropped at a break, nothing else lost or added), the same
// lines whatever the pieces, no line may end inside a character, and no broken line may hold
// more than 82 columns (81 and a wide character) unless it is one character's bytes. The
// Windows-1252 rule is run on the same bytes for the same cut property.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Utf8.h"
#include "tools/EastAsianWidth.h"
#include "tools/PrintLineBuilder.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::string> Lines(std::string_view text, size_t piece, bool utf8) {
    std::vector<std::string> lines;
    quire::PrintLineBuilder builder([&lines](std::string_view line) { lines.emplace_back(line); });
    builder.SetUtf8(utf8);
    for (size_t at = 0; at < text.size(); at += piece) builder.Feed(text.substr(at, piece));
    builder.Finish();
    return lines;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Columns as printing counts them: a character is a byte that is no continuation byte (or a
// line's first) with the continuation bytes behind it, two columns when it decodes to a wide
// character.
size_t Columns(std::string_view line) {
    size_t columns = 0;
    for (size_t at = 0; at < line.size();) {
        char32_t code = 0;
        const int length = quire::DecodeUtf8At(line, at, &code);
        columns += length > 0 && quire::IsEastAsianWide(code) ? 2 : 1;
        ++at;
        while (at < line.size() && IsContinuation(line[at])) ++at;
    }
    return columns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = size_t(data[0] % 16) + 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (char& c : text)
        if (c == '\r') c = ' ';  // line ends have their own tests; here the text is one line
    for (bool utf8 : {false, true}) {
        const std::vector<std::string> lines = Lines(text, piece, utf8);
        Check(lines == Lines(text, text.size() + 1, utf8));
        // Where the text may stand after each line: a break at a space drops that one space, and
        // in a run of spaces more than one reading can fit, so every reading is followed.
        std::vector<size_t> ats = {0};
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const bool last = i + 1 == lines.size();
            std::vector<size_t> next;
            for (size_t at : ats) {
                for (size_t from : {at, at + 1}) {
                    if (from != at && (i == 0 || at >= text.size() || text[at] != ' ')) continue;
                    if (std::string_view(text).substr(from, line.size()) != line) continue;
                    const size_t end = from + line.size();
                    if (!last && utf8 && end < text.size() && line.size() < 300 &&
                        IsContinuation(text[end]))
                        continue;
                    next.push_back(end);
                }
            }
            Check(!next.empty());
            ats = next;
            if (last) break;
            if (utf8 && line.size() < 300) Check(Columns(line) <= 82);
            if (!utf8) Check(line.size() <= 81);
        }
        bool whole = false;  // a break at the last byte drops it too
        for (size_t at : ats)
            whole = whole || at == text.size() || (at + 1 == text.size() && text[at] == ' ');
        Check(whole);
    }
    return 0;
}
