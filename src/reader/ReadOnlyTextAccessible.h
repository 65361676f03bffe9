#pragma once

#include <QAccessibleWidget>
#include <utility>

namespace quire {

// What the two chapter views offer a screen reader alike: a read-only, multi-line, selectable
// text whose value is its whole text, one selection at most, and the units before and after an
// offset found from the unit at it. The views give the text, the caret, the selection and the
// unit at an offset.
//
// Read-only: no editable-text interface is offered.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextAccessible(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    using QAccessibleTextInterface::text;

    void addSelection(int startOffset, int endOffset) override;
    // The unit of text at an offset, found by CharactersAround; -2 is the caret.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;

protected:
    // The characters [first, second) of the unit of the given type (not NoBoundary) around the
    // character `offset` (0 <= offset <= characterCount()).
    virtual std::pair<int, int> CharactersAround(int offset,
                                                 QAccessible::TextBoundaryType type) const = 0;
};

}  // namespace quire
