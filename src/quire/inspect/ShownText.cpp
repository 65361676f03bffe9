/*
 * Quotes book text for messages, cutting it the way the reader does before decoding it to UTF-8.
 */
#include "quire/inspect/ShownText.h"

#include "runtime/ShortString.h"

namespace quire {

namespace {
constexpr size_t kShownMax = 60;  // characters
}  // namespace

std::string ShownText(std::string_view bytes, BookEncoding encoding) {
    const std::string shown = KeptText(bytes, encoding, kShownMax);
    // The ellipsis is decided on the book's bytes, before decoding changes their count.
    return "\"" + BookTextToUtf8(shown, encoding) + (shown.size() < bytes.size() ? "..." : "") +
           "\"";
}

std::string KeptText(std::string_view bytes, BookEncoding encoding, size_t length) {
    return encoding == BookEncoding::kUnicode ? CutToCharacters(bytes, length)
                                              : CutTo(bytes, length);
}

}  // namespace quire
