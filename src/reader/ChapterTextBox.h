#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTextCursor>
#include <cstdint>
#include <string>
#include <utility>

#include "reader/ChapterText.h"

class QMimeData;

namespace quire {

// The read-only chapter text box, showing one chapter's bytes (see ChapterText for how its
// positions map to the chapter's bytes and characters). Every way text leaves it (copy, the context
// menu, dragging, the X11 primary selection) goes through createMimeDataFromSelection(), which
// carries exactly the selected characters of the chapter: a no-break space stays U+00A0 instead of
// becoming a plain space, line breaks become '\n' (the clipboard gives them the platform's own
// form), and the breaks between the pieces of a long line are left out.
//
// With copying forbidden by the book, none of those ways carries the chapter's text: copy keys
// and the context menu's copy entry do nothing and leave the clipboard as it was, and a drag
// or a selection carries no data at all. Selecting stays possible, since Find shows its hits
// as selections.
class ChapterTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChapterTextBox(QWidget* parent = nullptr);

    // Shows a chapter's bytes (Windows-1252) in place of what the box held. The bytes are
    // let go before the box's document is built, the moment a chapter's memory peaks.
    void ShowChapter(std::string bytes);
    const ChapterText& chapter() const { return chapter_; }
    // Selects the chapter's bytes [offset, offset + length) and scrolls them into view.
    void SelectBytes(int64_t offset, int64_t length);

    void setCopyAllowed(bool allowed) { copyAllowed_ = allowed; }
    bool copyAllowed() const { return copyAllowed_; }

    // The selected characters of the chapter with '\n' for line breaks, empty when nothing is
    // selected.
    QString selectedCharacters() const;

    // The document positions of the chapter line that shows `position`: from its first
    // piece's start to its last piece's end, its line break left out.
    std::pair<int, int> LineAround(int position) const;

    // Public so the one gate every transfer passes can be checked directly. Owned by the
    // caller; never null.
    QMimeData* createMimeDataFromSelection() const override;

signals:
    // Ctrl with the wheel asks for a text size `steps` sizes larger (smaller when negative).
    void textSizeStepped(int steps);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A triple click selects the whole chapter line, however many pieces it has.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Gives the document the box's font, if a change of it was held back.
    void ApplyHeldFont();

    // After a key that moved the caret by characters or words from `before`: a caret left on a
    // piece break goes on past it, so the break costs no key press of its own.
    void StepOverPieceBreak(int before, bool byWord, QTextCursor::MoveMode mode);

    ChapterText chapter_;
    bool copyAllowed_ = true;
    // A font given before the box first shows or holds a chapter waits here rather than in the
    // document: laying out even the empty document loads the font, which start-up would pay
    // for a box the menu hides.
    bool fontHeld_ = false;
    bool documentFontSet_ = false;
    QElapsedTimer sinceDoubleClick_;  // invalid when no double click may start a triple one
    QPoint doubleClickAt_;
    int wheelAngle_ = 0;  // eighths of a degree turned with Ctrl, not yet a whole notch
};

}  // namespace quire
