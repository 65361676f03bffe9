// The chapter text box's map between bytes, characters and document positions: for any bytes,
// the document's text without its piece breaks must be the chapter's characters, no piece may
// pass the longest length, every byte must map to the position that shows it and back, any
// range of positions must give back exactly the characters of its bytes, and every character
// must map to a position and back. Input: one byte for how many times each line is repeated
// (1 to 256, so that short inputs reach long lines), then the chapter's bytes, whose CR and LF
// bytes are kept as they are. The same bytes are read as a Unicode book's text too.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reader/ChapterText.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace {

// The harness and its oracle carry no coverage instrumentation: what guides the fuzzer is the
// code under test, and tracing every comparison of the byte-by-byte checks (inputs expand to
// about 1 MB) took a good part of each run.
#if defined(__clang__)
#define QUIRE_ORACLE __attribute__((no_sanitize("coverage")))
#else
#define QUIRE_ORACLE
#endif

// The characters by the plain rule: CR LF and a lone CR are one '\n', every other byte its
// Windows-1252 character.
QUIRE_ORACLE QString Reference(const std::string& bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out +=
            bytes[i] == '\r' ? QChar(u'\n') : QChar(quire::Windows1252ToUnicode(uint8_t(bytes[i])));
    }
    return out;
}

QUIRE_ORACLE void Check(bool condition) {
    if (!condition) std::abort();
}

// The characters of a Unicode book's text by the plain rule: CR LF and a lone CR are one '\n',
// a well-formed UTF-8 sequence its code point, every other byte U+FFFD. Marks in starts the
// bytes that begin a character.
QUIRE_ORACLE QString ReferenceUtf8(const std::string& bytes, std::vector<bool>* starts) {
    QString out;
    starts->assign(bytes.size() + 1, false);
    (*starts)[bytes.size()] = true;
    for (size_t i = 0; i < bytes.size();) {
        (*starts)[i] = true;
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += QChar(u'\n');
            i += (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        char32_t code = 0;
        const int length = quire::DecodeUtf8At(bytes, i, &code);
        if (length == 0) {
            out += QChar(u'\uFFFD');
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += size_t(length);
    }
    return out;
}

// The same map for a Unicode book: the characters, and every character start to its position
// and back.
QUIRE_ORACLE void CheckUtf8(const std::string& bytes) {
    quire::ChapterText text;
    const QString shown = text.Assign(bytes, quire::BookEncoding::kUnicode);
    Check(shown.size() == text.positionCount());
    QString selected = shown;
    selected.replace(u'\n', QChar::ParagraphSeparator);
    std::vector<bool> starts;
    const QString characters = ReferenceUtf8(bytes, &starts);
    Check(text.CharactersOf(selected, 0) == characters);
    Check(text.characterCount() == characters.size());
    for (int64_t k = 0; k <= int64_t(bytes.size()); ++k) {
        if (!starts[size_t(k)]) continue;
        Check(text.ByteOffsetOf(text.PositionOf(k)) == k);
    }
    int64_t lineStart = 0;
    for (int64_t p = 0; p <= int64_t(shown.size()); ++p) {
        if (p == int64_t(shown.size()) || shown[qsizetype(p)] == u'\n') {
            Check(p - lineStart <= quire::ChapterText::kLongestPiece);
            lineStart = p + 1;
        }
    }
}

}  // namespace

extern "C" QUIRE_ORACLE int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string bytes;
    for (size_t start = 1; start < size;) {
        size_t end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        for (int i = 0; i <= data[0]; ++i)
            bytes.append(reinterpret_cast<const char*>(data + start), end - start);
        if (end < size) bytes.push_back(char(data[end]));
        start = end + 1;
    }

    CheckUtf8(bytes);

    quire::ChapterText text;
    const QString shown = text.Assign(bytes);
    Check(shown.size() == text.positionCount());
    QString selected = shown;
    selected.replace(u'\n', QChar::ParagraphSeparator);
    const QString characters = Reference(bytes);
    Check(text.CharactersOf(selected, 0) == characters);

    // Pieces: never longer than the longest, each break a '\n' inside a long line.
    int64_t lineStart = 0;
    for (int64_t p = 0; p <= int64_t(shown.size()); ++p) {
        if (p == int64_t(shown.size()) || shown[qsizetype(p)] == u'\n') {
            Check(p - lineStart <= quire::ChapterText::kLongestPiece);
            lineStart = p + 1;
        }
    }

    for (int64_t k = 0; k < int64_t(bytes.size()); ++k) {
        if (bytes[size_t(k)] == '\n' && k > 0 && bytes[size_t(k) - 1] == '\r') continue;
        Check(text.ByteOffsetOf(text.PositionOf(k)) == k);
    }
    Check(text.PositionOf(int64_t(bytes.size())) == text.positionCount());

    // Ranges from the input's own bytes, scaled to the document.
    const int64_t count = text.positionCount();
    for (size_t i = 1; i + 1 < size && i < 64; i += 2) {
        int64_t from = int64_t(data[i]) * count / 255, to = int64_t(data[i + 1]) * count / 255;
        if (from > to) std::swap(from, to);
        const int64_t first = text.ByteOffsetOf(from), last = text.ByteOffsetOf(to);
        const QString got =
            text.CharactersOf(selected.mid(qsizetype(from), qsizetype(to - from)), from);
        Check(got == Reference(bytes.substr(size_t(first), size_t(last - first))));
    }

    // Characters, as a screen reader counts them (a sample of a long chapter's): each has a
    // position that is no piece break and maps back, and a range ending before it leaves the
    // break in front of it out.
    const int64_t characterCount = text.characterCount();
    Check(characterCount == characters.size());
    const int64_t step = std::max<int64_t>(1, characterCount / 4096);
    for (int64_t c = 0; c <= characterCount; c += step) {
        const int64_t at = text.PositionOfCharacter(c), end = text.EndPositionBefore(c);
        Check(!text.IsPieceBreak(at) && text.CharacterAt(at) == c);
        Check(end == at || (end == at - 1 && text.IsPieceBreak(end)));
        Check(text.CharacterAt(end) == c);
    }
    return 0;
}
