/*
 * Decodes the pager's chapter units for display and copies byte ranges out as text. Decode pairs a
 * unit's text with a table of each character's starting byte, which CharacterOf searches to turn a
 * byte offset back into a character index. CharactersOf reads a byte range and normalises its line
 * breaks.
 */
#include "reader/PagedChapter.h"

#include <algorithm>

#include "reader/BookText.h"
#include "runtime/Utf8.h"

namespace quire {

int PagedChapter::UnitText::CharacterOf(int64_t byteInUnit) const {
    // lower_bound gives the first character starting at or after the byte, and a negative byte is
    // treated as 0. Example: "aé" has byteOf {0,1,3}, so byte 2 gives character 2.
    const auto at =
        std::lower_bound(byteOf.begin(), byteOf.end(), uint32_t(std::max<int64_t>(0, byteInUnit)));
    return int(std::min<ptrdiff_t>(at - byteOf.begin(), ptrdiff_t(text.size())));
}

PagedChapter::UnitText PagedChapter::Decode(const Unit& unit) const {
    UnitText decoded;
    const std::string bytes = Read(unit.start, unit.textEnd - unit.start);
    if (encoding() != BookEncoding::kUnicode) {
        decoded.text = BookText(bytes, encoding());
        decoded.byteOf.resize(bytes.size() + 1);
        // In a single-byte encoding, byte c and character c are the same offset.
        for (size_t c = 0; c < decoded.byteOf.size(); ++c) decoded.byteOf[c] = uint32_t(c);
        return decoded;
    }
    std::vector<uint32_t> unitOf;
    decoded.text = QString::fromStdU16String(DecodeUtf8ToUtf16(bytes, &unitOf));
    constexpr uint32_t kUnset = UINT32_MAX;
    decoded.byteOf.assign(size_t(decoded.text.size()) + 1, kUnset);
    // Walking the bytes backwards lets the lowest byte of each character be the one that stays.
    for (size_t b = unitOf.size(); b-- > 0;) decoded.byteOf[unitOf[b]] = uint32_t(b);
    for (size_t c = 1; c < decoded.byteOf.size(); ++c)
        if (decoded.byteOf[c] == kUnset) decoded.byteOf[c] = decoded.byteOf[c - 1];
    return decoded;
}

QString PagedChapter::CharactersOf(int64_t from, int64_t to) const {
    const QString shown = BookText(Read(from, to - from), encoding());
    QString characters;
    characters.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == u'\r') {
            characters += u'\n';
            // CR LF and a lone CR each become a single '\n'.
            if (i + 1 < shown.size() && shown[i + 1] == u'\n') ++i;
        } else {
            characters += c;
        }
    }
    return characters;
}

}  // namespace quire
