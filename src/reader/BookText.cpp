/*
 * Decodes book bytes for display: UTF-8 through the shared decoder, any other encoding one
 * character per byte by the Windows-1252 table, with a file-level setting choosing the encoding
 * for the one-argument overload.
 */
#include "reader/BookText.h"

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

BookEncoding shownEncoding = BookEncoding::kWindows1252;

}  // namespace

QString BookText(std::string_view bytes, BookEncoding encoding) {
    if (encoding == BookEncoding::kUnicode)
        return QString::fromStdU16String(DecodeUtf8ToUtf16(bytes));
    const auto& table = Windows1252Table();
    // One character per byte, so the string is sized once and filled in place.
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = QChar(table[uint8_t(byte)]);
    return text;
}

void SetShownBookEncoding(BookEncoding encoding) { shownEncoding = encoding; }

BookEncoding ShownBookEncoding() { return shownEncoding; }

QString BookText(std::string_view bytes) { return BookText(bytes, shownEncoding); }

}  // namespace quire
