#pragma once

#include <QTextCursor>
#include <utility>

#include "reader/ReadOnlyTextAccessible.h"

namespace quire {

class ChapterTextBox;

// What a screen reader reads of the chapter text box. Its offsets count the chapter's
// characters (ChapterText): the breaks the box puts between the pieces of a long line are not
// there, so a long line is read and walked as the one line, and one paragraph, it is in the
// chapter. Line boundaries stay the screen lines the box shows.
//
// Read-only: no editable-text interface is offered, since the box's document would take edits
// from it even though the box itself refuses them.
class ChapterTextAccessible : public ReadOnlyTextAccessible {
public:
    explicit ChapterTextAccessible(ChapterTextBox* box);
    using ReadOnlyTextAccessible::text;

    // QAccessibleTextInterface, in the chapter's characters.
    int characterCount() const override;
    QString text(int startOffset, int endOffset) const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int selectionCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    std::pair<int, int> CharactersAround(int offset,
                                         QAccessible::TextBoundaryType type) const override;

private:
    ChapterTextBox* box() const;
    // The document positions [first, second) of the unit of text around `position`.
    std::pair<int, int> UnitAround(int position, QAccessible::TextBoundaryType type) const;
    QTextCursor CursorAt(int position) const;
};

}  // namespace quire
