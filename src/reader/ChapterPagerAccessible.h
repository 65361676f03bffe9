#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "reader/ReadOnlyTextAccessible.h"

namespace quire {

class ChapterPager;

// What a screen reader reads of the pager: the text on screen, whole units from the first
// shown to the last, with the caret and the selection where they fall in it (clamped to it).
// Its offsets count the characters of that text, so they start again from 0 whenever the view
// scrolls, which it tells as a change of the shown data; a reader moving the caret past the
// shown text's end scrolls the view, and the text with it. A chapter of a GiB is never offered
// whole: building it as text would cost twice its size.
class ChapterPagerAccessible : public ReadOnlyTextAccessible {
public:
    explicit ChapterPagerAccessible(ChapterPager* pager);
    using ReadOnlyTextAccessible::text;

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
    ChapterPager* pager() const;
    // The shown text and its byte map (ChapterPager::ShownCharacters).
    QString Shown(std::vector<int64_t>* byteOf) const;
    // The character of the shown text that byte `offset` falls in, clamped to it.
    int CharacterOf(int64_t offset) const;
    int64_t ByteOf(int character) const;
};

}  // namespace quire
