/*
 * Implements the text interface shared by the chapter views on top of a few of their queries: the
 * character count, the caret, setting the selection, and the unit around an offset from
 * CharactersAround. textBeforeOffset and textAfterOffset first find the unit at the offset, then
 * step one character before its start or past its end to find the neighbouring unit. An offset
 * outside the text yields -1 for both ends and an empty string.
 */
#include "reader/ReadOnlyTextAccessible.h"

#include <tuple>

namespace quire {

ReadOnlyTextAccessible::ReadOnlyTextAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::EditableText) {}

void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the text interface is answered here; every other interface request goes to the widget's
    // default.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ReadOnlyTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = true;
    return state;
}

QString ReadOnlyTextAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

// An added selection replaces selection 0, so there is never more than one.
void ReadOnlyTextAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

QString ReadOnlyTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset == -2) offset = cursorPosition();  // the caret, as IAccessible2 asks for it
    // The offset equal to the count, just past the last character, is still accepted.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
    } else {
        std::tie(*startOffset, *endOffset) = CharactersAround(offset, boundaryType);
    }
    return text(*startOffset, *endOffset);
}

QString ReadOnlyTextAccessible::textBeforeOffset(int offset,
                                                 QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const {
    textAtOffset(offset, boundaryType, startOffset, endOffset);
    // At the first unit nothing lies before it: both ends become 0, or -1 when the offset was
    // outside the text.
    if (*startOffset <= 0) {
        *startOffset = *endOffset = *startOffset < 0 ? -1 : 0;
        return {};
    }
    return textAtOffset(*startOffset - 1, boundaryType, startOffset, endOffset);
}

QString ReadOnlyTextAccessible::textAfterOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    textAtOffset(offset, boundaryType, startOffset, endOffset);
    const int count = characterCount();
    // Example: with 10 characters and the unit at the offset ending at 10, nothing follows, so
    // both ends become 10.
    if (*startOffset < 0 || *endOffset >= count) {
        *startOffset = *endOffset = *startOffset < 0 ? -1 : count;
        return {};
    }
    // An empty unit (an empty line) would be found again from its own end.
    const int next = *endOffset > *startOffset ? *endOffset : *endOffset + 1;
    return textAtOffset(next, boundaryType, startOffset, endOffset);
}

}  // namespace quire
