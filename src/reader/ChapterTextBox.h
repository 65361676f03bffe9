#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace quire {

// The read-only chapter text box. Every way text leaves it (copy, the context menu, dragging,
// the X11 primary selection) goes through createMimeDataFromSelection(), which carries exactly
// the selected characters: a no-break space stays U+00A0 instead of becoming a plain space, and
// line breaks become '\n' (the clipboard gives them the platform's own form).
//
// With copying forbidden by the book, none of those ways carries the chapter's text: copy keys
// and the context menu's copy entry do nothing and leave the clipboard as it was, and a drag
// or a selection carries no data at all. Selecting stays possible, since Find shows its hits
// as selections.
class ChapterTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChapterTextBox(QWidget* parent = nullptr);

    void setCopyAllowed(bool allowed) { copyAllowed_ = allowed; }
    bool copyAllowed() const { return copyAllowed_; }

    // The selected characters with '\n' for line breaks, empty when nothing is selected.
    QString selectedCharacters() const;

    // Public so the one gate every transfer passes can be checked directly. Owned by the
    // caller; never null.
    QMimeData* createMimeDataFromSelection() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool copyAllowed_ = true;
};

}  // namespace quire
