#include "reader/BookText.h"

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

BookEncoding shownEncoding = BookEncoding::kWindows1252;

QString DecodeUtf8Text(std::string_view bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    char32_t code = 0;
    for (size_t at = 0; at < bytes.size();) {
        const int length = DecodeUtf8At(bytes, at, &code);
        if (length == 0) {
            text.append(QChar(char16_t(kReplacementCharacter)));
            ++at;
            continue;
        }
        if (code < 0x10000) {
            text.append(QChar(char16_t(code)));
        } else {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        }
        at += size_t(length);
    }
    return text;
}

}  // namespace

QString BookText(std::string_view bytes, BookEncoding encoding) {
    if (encoding == BookEncoding::kUnicode) return DecodeUtf8Text(bytes);
    const auto& table = Windows1252Table();
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = QChar(table[uint8_t(byte)]);
    return text;
}

void SetShownBookEncoding(BookEncoding encoding) { shownEncoding = encoding; }

BookEncoding ShownBookEncoding() { return shownEncoding; }

QString BookText(std::string_view bytes) { return BookText(bytes, shownEncoding); }

}  // namespace quire
