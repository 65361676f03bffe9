/*
 * Turns a book's stored text into UTF-8: Windows-1252 goes through the code-page decoder, and
 * Unicode text is copied one well-formed sequence at a time.
 */
#include "container/BookEncoding.h"

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

std::string BookTextToUtf8(std::string_view bytes, BookEncoding encoding) {
    if (encoding == BookEncoding::kWindows1252) return DecodeWindows1252ToUtf8(bytes);
    std::string out;
    out.reserve(bytes.size());
    char32_t code = 0;
    for (size_t at = 0; at < bytes.size();) {
        const int length = DecodeUtf8At(bytes, at, &code);
        // No well-formed sequence starts here, so this writes one U+FFFD and resumes at the very
        // next byte.
        if (length == 0) {
            AppendUtf8(out, kReplacementCharacter);
            ++at;
        } else {
            out.append(bytes.substr(at, size_t(length)));
            at += size_t(length);
        }
    }
    return out;
}

}  // namespace quire
