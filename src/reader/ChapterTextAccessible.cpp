/*
 * Serves a screen reader the chapter text box in the chapter's own characters, which do not count
 * the breaks the box puts between pieces of a long line. Each offset a screen reader gives is
 * turned into a document position with PositionOfCharacter or EndPositionBefore before the box's
 * document is touched. Each position the box reports goes back through CharacterAt. Text read
 * through a cursor passes through CharactersOf, which drops the piece breaks. Caret and selection
 * are the box's own text cursor, so the screen reader and the box always share one caret.
 */
#include "reader/ChapterTextAccessible.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <algorithm>

#include "reader/ChapterTextBox.h"

namespace quire {

ChapterTextAccessible::ChapterTextAccessible(ChapterTextBox* box) : ReadOnlyTextAccessible(box) {}

ChapterTextBox* ChapterTextAccessible::box() const {
    return static_cast<ChapterTextBox*>(widget());
}

int ChapterTextAccessible::characterCount() const { return int(box()->chapter().characterCount()); }

// The document's characterCount includes the final paragraph separator, which no cursor can stand
// after, so the last valid position is characterCount - 1.
QTextCursor ChapterTextAccessible::CursorAt(int position) const {
    QTextCursor cursor(box()->document());
    cursor.setPosition(std::clamp(position, 0, box()->document()->characterCount() - 1));
    return cursor;
}

// The end is clamped to no less than the start, so a reversed range reads as empty. `from` goes to
// CharactersOf so it can tell which characters of the selected text are piece breaks.
QString ChapterTextAccessible::text(int startOffset, int endOffset) const {
    const ChapterText& chapter = box()->chapter();
    const int start = std::clamp(startOffset, 0, characterCount());
    const int end = std::clamp(endOffset, start, characterCount());
    const int from = int(chapter.PositionOfCharacter(start));
    const int to = int(chapter.EndPositionBefore(end));
    // This covers an empty range, and a range whose end lies before its start's piece break.
    if (to <= from) return {};
    QTextCursor cursor = CursorAt(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return chapter.CharactersOf(cursor.selectedText(), from);
}

// A caret resting on a piece break counts as the first character of the piece that follows it.
int ChapterTextAccessible::cursorPosition() const {
    return int(box()->chapter().CharacterAt(box()->textCursor().position()));
}

void ChapterTextAccessible::setCursorPosition(int position) {
    QTextCursor cursor = box()->textCursor();
    cursor.setPosition(int(box()->chapter().PositionOfCharacter(position)));
    box()->setTextCursor(cursor);
}

int ChapterTextAccessible::selectionCount() const {
    return box()->textCursor().hasSelection() ? 1 : 0;
}

// Both outputs are zeroed first, so an index other than 0, or no selection at all, still gives the
// caller defined values.
void ChapterTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = box()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = int(box()->chapter().CharacterAt(cursor.selectionStart()));
    *endOffset = int(box()->chapter().CharacterAt(cursor.selectionEnd()));
}

void ChapterTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = box()->textCursor();
    cursor.clearSelection();
    box()->setTextCursor(cursor);
}

void ChapterTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // The range's own end stops before a piece break; its start lies after one. The anchor
    // is the range's end when the selection runs backwards.
    const ChapterText& chapter = box()->chapter();
    const auto startOf = [&](int c) { return int(chapter.PositionOfCharacter(c)); };
    const auto endOf = [&](int c) { return int(chapter.EndPositionBefore(c)); };
    QTextCursor cursor = box()->textCursor();
    // With equal offsets, endOf would stop before a piece break that startOf lies after. Where
    // character c begins a piece, that is one position apart, and the empty range would select the
    // break, so both ends use startOf.
    if (startOffset <= endOffset) {
        cursor.setPosition(startOf(startOffset));
        cursor.setPosition(startOffset == endOffset ? startOf(endOffset) : endOf(endOffset),
                           QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(endOf(startOffset));
        cursor.setPosition(startOf(endOffset), QTextCursor::KeepAnchor);
    }
    box()->setTextCursor(cursor);
}

std::pair<int, int> ChapterTextAccessible::CharactersAround(
    int offset, QAccessible::TextBoundaryType type) const {
    const ChapterText& chapter = box()->chapter();
    // The unit is found among document positions, and then both of its ends are mapped back to
    // characters.
    const auto [first, second] = UnitAround(int(chapter.PositionOfCharacter(offset)), type);
    return {int(chapter.CharacterAt(first)), int(chapter.CharacterAt(second))};
}

std::pair<int, int> ChapterTextAccessible::UnitAround(int position,
                                                      QAccessible::TextBoundaryType type) const {
    // A paragraph is a whole chapter line; the document's blocks are its pieces.
    if (type == QAccessible::ParagraphBoundary) return box()->LineAround(position);
    return QAccessible::qAccessibleTextBoundaryHelper(CursorAt(position), type);
}

// The width is measured in the document's default font, and the rectangle is moved from viewport
// coordinates to screen coordinates.
QRect ChapterTextAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    // The box knows where its caret is drawn, scrolled or not; the character starts there.
    const QTextCursor cursor = CursorAt(int(box()->chapter().PositionOfCharacter(offset)));
    const QRect caret = box()->cursorRect(cursor);
    const QFontMetrics metrics(box()->document()->defaultFont());
    // text() gives the chapter's character itself, for example '\n' for a line break, rather than
    // the document's block separator.
    const QRect shown(caret.left(), caret.top(),
                      metrics.horizontalAdvance(text(offset, offset + 1)), caret.height());
    return shown.translated(box()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int ChapterTextAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    // A point outside the visible viewport has no character, and gives -1.
    if (!box()->viewport()->rect().contains(local)) return -1;
    return int(box()->chapter().CharacterAt(box()->cursorForPosition(local).position()));
}

void ChapterTextAccessible::scrollToSubstring(int, int) {
    // The box scrolls to its caret, and screen readers move the caret to what they read; a
    // scroll of its own would be undone by the next caret move.
}

QString ChapterTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font for the whole chapter (Find's hits are selections, not formats).
    const int count = characterCount();
    // -2 stands for the caret. -1 and the chapter's length stand for the last character, so an
    // empty chapter ends at -1 and reports no range.
    if (offset == -2) offset = cursorPosition();
    if (offset == -1 || offset == count) offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    const QFont font = box()->document()->defaultFont();
    QString family = font.family();
    // The backslash is escaped first, so the backslashes added for the other characters are not
    // doubled.
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QStringLiteral("\\") + special);
    QString attributes = QStringLiteral("font-family:\"%1\";").arg(family);
    // Qt gives -1 for a font sized in pixels, and such a font is given no size here.
    if (font.pointSize() > 0) attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
    attributes += QStringLiteral("font-weight:%1;font-style:%2;text-position:baseline;")
                      .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                           font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
    return attributes;
}

}  // namespace quire
