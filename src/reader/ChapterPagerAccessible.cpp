/*
 * Answers accessibility queries from the text of the pager's shown units. Each call rebuilds that
 * text and its byte map through ShownCharacters, then translates by binary search between
 * character indices in it and chapter byte offsets. Reads are clamped to the shown text. Writes to
 * the caret or selection turn characters back into bytes and go through SetCaret, which may scroll
 * the view. It keeps no state of its own, so an index holds only until the view next scrolls.
 */
#include "reader/ChapterPagerAccessible.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "reader/ChapterPager.h"

namespace quire {

ChapterPagerAccessible::ChapterPagerAccessible(ChapterPager* pager)
    : ReadOnlyTextAccessible(pager) {}

ChapterPager* ChapterPagerAccessible::pager() const { return static_cast<ChapterPager*>(widget()); }

QString ChapterPagerAccessible::Shown(std::vector<int64_t>* byteOf) const {
    return pager()->ShownCharacters(byteOf);
}

int ChapterPagerAccessible::CharacterOf(int64_t offset) const {
    std::vector<int64_t> byteOf;
    Shown(&byteOf);
    // The search leaves out the end entry, so offsets outside the shown text clamp to it: with
    // byteOf {100, 101, 103, 104}, offset 101 gives 1, offset 500 gives 3 and offset 20 gives 0.
    return int(std::lower_bound(byteOf.begin(), byteOf.end() - 1, offset) - byteOf.begin());
}

int64_t ChapterPagerAccessible::ByteOf(int character) const {
    std::vector<int64_t> byteOf;
    Shown(&byteOf);
    // The last entry is the end byte, so an index of the character count or more gives the byte
    // just past the shown text.
    return byteOf[size_t(std::clamp<int>(character, 0, int(byteOf.size()) - 1))];
}

int ChapterPagerAccessible::characterCount() const {
    std::vector<int64_t> byteOf;
    return int(Shown(&byteOf).size());
}

QString ChapterPagerAccessible::text(int startOffset, int endOffset) const {
    std::vector<int64_t> byteOf;
    const QString shown = Shown(&byteOf);
    const int start = std::clamp<int>(startOffset, 0, int(shown.size()));
    // The end is clamped to no less than the start, so a reversed range gives an empty string.
    const int end = std::clamp<int>(endOffset, start, int(shown.size()));
    return shown.mid(start, end - start);
}

int ChapterPagerAccessible::cursorPosition() const { return CharacterOf(pager()->caret()); }

void ChapterPagerAccessible::setCursorPosition(int position) {
    pager()->SetCaret(ByteOf(position));
}

int ChapterPagerAccessible::selectionCount() const {
    if (!pager()->hasSelection()) return 0;
    const auto [first, second] = pager()->ShownBytes();
    // Only a selection overlapping the shown bytes counts; one that ends exactly at the first
    // shown byte does not.
    return pager()->selectionStart() < second && pager()->selectionEnd() > first ? 1 : 0;
}

void ChapterPagerAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = CharacterOf(pager()->selectionStart());
    *endOffset = CharacterOf(pager()->selectionEnd());
}

void ChapterPagerAccessible::removeSelection(int selectionIndex) {
    // Moving the caret without keeping the anchor brings the anchor to it, so the selection
    // collapses where the caret already is.
    if (selectionIndex == 0) pager()->SetCaret(pager()->caret());
}

void ChapterPagerAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int64_t anchor = ByteOf(startOffset);
    const int64_t caret = ByteOf(endOffset);
    // The order matters: the first call puts anchor and caret both at the start, and the second
    // moves only the caret, so a start after the end still gives a backward selection.
    pager()->SetCaret(anchor);
    pager()->SetCaret(caret, true);
}

std::pair<int, int> ChapterPagerAccessible::CharactersAround(
    int offset, QAccessible::TextBoundaryType type) const {
    // The shown text is a few screens at most: a document of it answers as the box would.
    std::vector<int64_t> byteOf;
    QTextDocument document(Shown(&byteOf));
    QTextCursor cursor(&document);
    // A document's character count includes its final paragraph separator, hence the bound of one
    // less.
    cursor.setPosition(std::clamp(offset, 0, document.characterCount() - 1));
    return QAccessible::qAccessibleTextBoundaryHelper(cursor, type);
}

QRect ChapterPagerAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    const auto rect = pager()->CharacterRect(ByteOf(offset));
    if (!rect) return {};
    return rect->translated(pager()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int ChapterPagerAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = pager()->viewport()->mapFromGlobal(point);
    // -1 marks a point outside the viewport, where no character is.
    if (!pager()->viewport()->rect().contains(local)) return -1;
    return CharacterOf(pager()->OffsetAt(local));
}

void ChapterPagerAccessible::scrollToSubstring(int, int) {
    // Everything offered is on screen already.
}

QString ChapterPagerAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One font for the whole chapter.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

}  // namespace quire
