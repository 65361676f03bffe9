#include "reader/ChapterTextBox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

namespace quire {

ChapterTextBox::ChapterTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void ChapterTextBox::ShowChapter(std::string bytes) {
    clear();
    const QString shown = chapter_.Assign(bytes);
    std::string().swap(bytes);
    setPlainText(shown);
}

void ChapterTextBox::SelectBytes(int64_t offset, int64_t length) {
    const auto [start, end] = chapter_.PositionsOf(offset, length);
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString ChapterTextBox::selectedCharacters() const {
    // selectedText() keeps every character as stored (toPlainText-style conversions would
    // turn U+00A0 into a space); its paragraph separators are line and piece breaks.
    const QTextCursor cursor = textCursor();
    return chapter_.CharactersOf(cursor.selectedText(), cursor.selectionStart());
}

QMimeData* ChapterTextBox::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    if (copyAllowed_) mime->setText(selectedCharacters());
    return mime;
}

void ChapterTextBox::keyPressEvent(QKeyEvent* event) {
    // The text box would copy on its own; with copying forbidden it must not even replace the
    // clipboard with nothing.
    if (!copyAllowed_ &&
        (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ChapterTextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setObjectName(QStringLiteral("textboxmenu"));
    if (!copyAllowed_) {
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-copy") ||
                action->objectName() == QLatin1String("edit-cut") ||
                action->shortcut() == QKeySequence(QKeySequence::Copy))
                menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace quire
