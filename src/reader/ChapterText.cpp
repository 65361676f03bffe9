/*
 * Turns a chapter's bytes, in UTF-8 or Windows-1252, into shown text and maps between three
 * counts. Byte offsets are the input's. Characters count each CR LF pair once, and each UTF-8
 * sequence as the UTF-16 units it gives. Positions are the shown text's, which adds a '\n' before
 * each piece start to cut lines longer than kLongestPiece. skippedBytes_ (bytes with no character
 * of their own) and pieceStarts_ (characters) are sorted, and every map is a binary search over
 * one of them. Assign fills both and must come before any map.
 */
#include "reader/ChapterText.h"

#include <algorithm>

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {
namespace {

// How many j in [0, count) have key(j) < value, for a key that rises strictly with j.
template <typename Key>
int64_t CountBelow(size_t count, int64_t value, Key key) {
    // Halves [low, high) so that key(j) < value holds below low and fails from high on, until the
    // two meet.
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (key(middle) < value)
            low = middle + 1;
        else
            high = middle;
    }
    return int64_t(low);
}

}  // namespace

QString ChapterText::Assign(std::string_view bytes, BookEncoding encoding) {
    byteLength_ = int64_t(bytes.size());
    if (encoding == BookEncoding::kUnicode) return AssignUtf8(bytes);
    MapLines(bytes);
    // Decoded straight into the document's text: the bytes and this text are all a chapter
    // holds until the document is built.
    const auto& table = Windows1252Table();
    // The loop writes one QChar per character, a CR LF pair giving one, plus a '\n' before each
    // piece start.
    QString shown(qsizetype(positionCount()), Qt::Uninitialized);
    QChar* out = shown.data();
    auto nextPiece = pieceStarts_.begin();
    int64_t character = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i, ++character) {
        if (nextPiece != pieceStarts_.end() && *nextPiece == character) {
            *out++ = QChar(u'\n');
            ++nextPiece;
        }
        const auto byte = uint8_t(bytes[i]);
        if (byte == '\r') {
            *out++ = QChar(u'\n');
            // The LF of a pair is consumed here; MapLines has already listed it in skippedBytes_.
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
        } else {
            *out++ = QChar(table[byte]);
        }
    }
    return shown;
}

void ChapterText::MapLines(std::string_view bytes) {
    skippedBytes_.clear();
    pieceStarts_.clear();
    const size_t n = bytes.size();
    int64_t merged = 0;  // LFs of CR LF pairs so far, which take no character of their own
    size_t lineStart = 0;
    for (;;) {
        const auto end = std::find_if(bytes.begin() + ptrdiff_t(lineStart), bytes.end(),
                                      [](char c) { return c == '\r' || c == '\n'; });
        const size_t lineEnd = size_t(end - bytes.begin());
        // For "a\r\nb", the LF at byte 2 is skipped and merged becomes 1. The line "b" at byte 3
        // thus starts at character 2: a, its break, b.
        CutLongLine(bytes.substr(lineStart, lineEnd - lineStart), int64_t(lineStart) - merged);
        if (lineEnd == n) break;
        lineStart = lineEnd + 1;
        if (bytes[lineEnd] == '\r' && lineStart < n && bytes[lineStart] == '\n') {
            skippedBytes_.push_back(int64_t(lineStart++));
            ++merged;
        }
    }
    characterCount_ = int64_t(n) - merged;
}

void ChapterText::CutLongLine(std::string_view line, int64_t firstCharacter) {
    const auto& table = Windows1252Table();
    const int64_t length = int64_t(line.size());
    // Cuts while what remains exceeds kLongestPiece. The search for a space stops short of half a
    // piece, so each cut piece is more than half full. A line of 2.5 kLongestPiece with no space
    // is cut at kLongestPiece and at twice that.
    for (int64_t piece = 0; length - piece > kLongestPiece;) {
        // After the last space that a letter or digit follows, where the text box would break
        // a screen line too; a run without one is cut where the piece is full.
        int64_t cut = piece + kLongestPiece;
        for (int64_t c = cut; c > piece + kLongestPiece / 2; --c) {
            if (line[size_t(c - 1)] == ' ' &&
                QChar(table[uint8_t(line[size_t(c)])]).isLetterOrNumber()) {
                cut = c;
                break;
            }
        }
        // In this encoding a line's bytes map one to one to characters, so the line's first
        // character plus the byte index gives the piece start.
        pieceStarts_.push_back(firstCharacter + cut);
        piece = cut;
    }
}

QString ChapterText::AssignUtf8(std::string_view bytes) {
    skippedBytes_.clear();
    pieceStarts_.clear();
    QString decoded;
    decoded.reserve(qsizetype(bytes.size()));
    const size_t n = bytes.size();
    char32_t code = 0;
    for (size_t i = 0; i < n;) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            decoded.append(QChar(u'\n'));
            ++i;
            if (c == '\r' && i < n && bytes[i] == '\n') skippedBytes_.push_back(int64_t(i++));
            continue;
        }
        const int length = DecodeUtf8At(bytes, i, &code);
        int units = 1;
        // A byte that cannot be decoded becomes one replacement character, and decoding moves on
        // by one byte.
        if (length == 0) {
            decoded.append(QChar(char16_t(kReplacementCharacter)));
        } else if (code < 0x10000) {
            decoded.append(QChar(char16_t(code)));
        } else {
            decoded.append(QChar(QChar::highSurrogate(code)));
            decoded.append(QChar(QChar::lowSurrogate(code)));
            units = 2;
        }
        // The sequence's bytes past the units it gave take no character. A two-byte sequence lists
        // its last byte; a three-byte one, or a four-byte one giving a surrogate pair, lists its
        // last two.
        for (int k = units; k < length; ++k) skippedBytes_.push_back(int64_t(i) + k);
        i += length == 0 ? 1 : size_t(length);
    }
    characterCount_ = int64_t(decoded.size());
    CutLongLines(decoded);
    if (pieceStarts_.empty()) return decoded;
    QString shown;
    shown.reserve(qsizetype(positionCount()));
    qsizetype kept = 0;
    // A '\n' goes before each piece start, and the decoded text between starts is copied
    // unchanged.
    for (int64_t start : pieceStarts_) {
        shown.append(QStringView(decoded).sliced(kept, qsizetype(start) - kept));
        shown.append(QChar(u'\n'));
        kept = qsizetype(start);
    }
    shown.append(QStringView(decoded).sliced(kept));
    return shown;
}

// CutLongLine's rule on the decoded characters, never between the two halves of a pair.
void ChapterText::CutLongLines(const QString& decoded) {
    const int64_t n = decoded.size();
    for (int64_t lineStart = 0; lineStart < n;) {
        int64_t lineEnd = decoded.indexOf(QChar(u'\n'), qsizetype(lineStart));
        if (lineEnd < 0) lineEnd = n;
        for (int64_t piece = lineStart; lineEnd - piece > kLongestPiece;) {
            int64_t cut = piece + kLongestPiece;
            for (int64_t c = cut; c > piece + kLongestPiece / 2; --c) {
                if (decoded[qsizetype(c - 1)] == u' ' && decoded[qsizetype(c)].isLetterOrNumber()) {
                    cut = c;
                    break;
                }
            }
            // A cut on a low surrogate moves back one, so the pair stays in one piece.
            if (decoded[qsizetype(cut)].isLowSurrogate()) --cut;
            pieceStarts_.push_back(cut);
            piece = cut;
        }
        lineStart = lineEnd + 1;
    }
}

std::vector<int64_t> ChapterText::PieceBreakPositions() const {
    // The break before piece start s_j has j breaks before it: position s_j + j.
    std::vector<int64_t> positions(pieceStarts_.size());
    // For example, starts {100, 250} give positions {100, 251}.
    for (size_t j = 0; j < pieceStarts_.size(); ++j) positions[j] = pieceStarts_[j] + int64_t(j);
    return positions;
}

bool ChapterText::IsPieceBreak(int64_t position) const {
    // The s_j rise strictly, so s_j + j does too, as CountBelow needs.
    const auto key = [this](size_t j) { return pieceStarts_[j] + int64_t(j); };
    const auto j = size_t(CountBelow(pieceStarts_.size(), position, key));
    return j < pieceStarts_.size() && key(j) == position;
}

int64_t ChapterText::CharacterOf(int64_t byteOffset) const {
    byteOffset = std::clamp<int64_t>(byteOffset, 0, byteLength_);
    // Only skipped bytes below the offset count. In "a\r\nb" (skipped {2}), bytes 2 and 3 both
    // give character 2, so a pair's LF maps to the character after it.
    const auto mergedBefore =
        std::lower_bound(skippedBytes_.begin(), skippedBytes_.end(), byteOffset) -
        skippedBytes_.begin();
    return byteOffset - mergedBefore;
}

int64_t ChapterText::PositionOfCharacter(int64_t character) const {
    character = std::clamp<int64_t>(character, 0, characterCount_);
    // upper_bound counts a break at the character itself: with starts {100}, character 99 is
    // position 99 and character 100 is position 101.
    const auto breaksBefore =
        std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), character) -
        pieceStarts_.begin();
    return character + breaksBefore;
}

int64_t ChapterText::CharacterAt(int64_t position) const {
    position = std::clamp<int64_t>(position, 0, positionCount());
    // With starts {100}, positions 100 (the break) and 101 both give character 100.
    return position - CountBelow(pieceStarts_.size(), position,
                                 [this](size_t j) { return pieceStarts_[j] + int64_t(j); });
}

int64_t ChapterText::PositionOf(int64_t byteOffset) const {
    return PositionOfCharacter(CharacterOf(byteOffset));
}

std::pair<int64_t, int64_t> ChapterText::PositionsOf(int64_t offset, int64_t length) const {
    const int64_t first = PositionOf(offset);
    // With starts {100}, offset 90 and length 10 give [90, 100), leaving out the break at 100.
    if (length <= 0) return {first, first};
    return {first, EndPositionBefore(CharacterOf(offset + length))};
}

int64_t ChapterText::EndPositionBefore(int64_t character) const {
    // Only the breaks before the character: one right at it stays outside the range.
    character = std::clamp<int64_t>(character, 0, characterCount_);
    const auto breaksBefore =
        std::lower_bound(pieceStarts_.begin(), pieceStarts_.end(), character) -
        pieceStarts_.begin();
    return character + breaksBefore;
}

int64_t ChapterText::ByteOffsetOf(int64_t position) const {
    // The LF of the j-th pair (byte b_j) lies between its CR's line break, character
    // b_j - j - 1, and character b_j - j: it adds one byte to every character from b_j - j on.
    const int64_t character = CharacterAt(position);
    // In "a\r\nb" the key is 2. Character 2 counts it and gives byte 3; character 1, the CR's
    // break, does not and stays byte 1.
    return character + CountBelow(skippedBytes_.size(), character + 1,
                                  [this](size_t j) { return skippedBytes_[j] - int64_t(j); });
}

QString ChapterText::CharactersOf(const QString& shown, int64_t from) const {
    QString characters;
    characters.reserve(shown.size());
    const int64_t end = from + shown.size();
    // Breaks found still before the slice are passed over, and the scan stops at the first break
    // past its end.
    auto piece = std::lower_bound(pieceStarts_.begin(), pieceStarts_.end(), CharacterAt(from));
    qsizetype kept = 0;
    for (; piece != pieceStarts_.end(); ++piece) {
        const int64_t at = *piece + (piece - pieceStarts_.begin());
        if (at < from) continue;
        if (at >= end) break;
        characters.append(QStringView(shown).sliced(kept, qsizetype(at - from) - kept));
        // kept moves one past the break, so the inserted '\n' is dropped while the text on both
        // sides is copied.
        kept = qsizetype(at - from) + 1;
    }
    characters.append(QStringView(shown).sliced(kept));
    // Any U+2029 paragraph separator in the slice becomes '\n' as well.
    characters.replace(QChar::ParagraphSeparator, u'\n');
    return characters;
}

}  // namespace quire
