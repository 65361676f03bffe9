#include "reader/ChapterTextBox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>

#include "reader/BookText.h"

namespace quire {

ChapterTextBox::ChapterTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void ChapterTextBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !documentFontSet_) {
        fontHeld_ = true;
        QWidget::changeEvent(event);
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

void ChapterTextBox::showEvent(QShowEvent* event) {
    ApplyHeldFont();
    QPlainTextEdit::showEvent(event);
}

void ChapterTextBox::ApplyHeldFont() {
    documentFontSet_ = true;
    if (!std::exchange(fontHeld_, false)) return;
    QEvent change(QEvent::FontChange);
    QPlainTextEdit::changeEvent(&change);
}

void ChapterTextBox::ShowChapter(std::string bytes) {
    ApplyHeldFont();
    clear();
    const BookEncoding encoding = ShownBookEncoding();
    const QString shown = chapter_.Assign(bytes, encoding);
    std::string().swap(bytes);
    if (encoding == BookEncoding::kUnicode) {
        // Each paragraph takes its direction from its own text, but the plain text layout
        // aligns every line by the document's one option: left, whatever the direction.
        // Justified, a paragraph's last line goes to the side its direction starts from (right
        // for Arabic or Hebrew, left for the rest), its other lines fill the width.
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(Qt::AlignJustify);
        document()->setDefaultTextOption(option);
    }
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

std::pair<int, int> ChapterTextBox::LineAround(int position) const {
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    cursor.movePosition(QTextCursor::StartOfBlock);
    while (cursor.position() > 0 && chapter_.IsPieceBreak(cursor.position() - 1)) {
        cursor.setPosition(cursor.position() - 1);
        cursor.movePosition(QTextCursor::StartOfBlock);
    }
    const int first = cursor.position();
    cursor.movePosition(QTextCursor::EndOfBlock);
    while (chapter_.IsPieceBreak(cursor.position())) {
        cursor.setPosition(cursor.position() + 1);
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    return {first, cursor.position()};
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
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    struct Step {
        QKeySequence::StandardKey key;
        bool byWord, selecting;
    };
    for (const Step step : {Step{QKeySequence::MoveToNextChar, false, false},
                            Step{QKeySequence::MoveToPreviousChar, false, false},
                            Step{QKeySequence::SelectNextChar, false, true},
                            Step{QKeySequence::SelectPreviousChar, false, true},
                            Step{QKeySequence::MoveToNextWord, true, false},
                            Step{QKeySequence::MoveToPreviousWord, true, false},
                            Step{QKeySequence::SelectNextWord, true, true},
                            Step{QKeySequence::SelectPreviousWord, true, true}}) {
        if (event->matches(step.key))
            StepOverPieceBreak(before, step.byWord,
                               step.selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    }
}

void ChapterTextBox::StepOverPieceBreak(int before, bool byWord, QTextCursor::MoveMode mode) {
    // The end of a piece is where the next one begins, as the end of a screen line is where the
    // next one begins: forward the caret goes on to the next piece, backward to the character
    // before the break (and on to the start of its word for a word step). Up, Down, Home and
    // End may stop there: it ends a screen line.
    QTextCursor cursor = textCursor();
    const int at = cursor.position();
    if (at == before || !chapter_.IsPieceBreak(at)) return;
    if (at > before) {
        cursor.setPosition(at + 1, mode);
    } else {
        cursor.setPosition(at - 1, mode);
        if (byWord) cursor.movePosition(QTextCursor::PreviousWord, mode);
    }
    setTextCursor(cursor);
}

void ChapterTextBox::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    // The box's own zoom knows no bounds and no way back: the window's text sizes serve instead.
    // One notch (120 eighths of a degree) is one size; smooth wheels add up to notches.
    wheelAngle_ += event->angleDelta().y();
    const int steps = wheelAngle_ / 120;
    wheelAngle_ -= steps * 120;
    if (steps != 0) emit textSizeStepped(steps);
    event->accept();
}

void ChapterTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    sinceDoubleClick_.start();
    doubleClickAt_ = event->position().toPoint();
}

void ChapterTextBox::mousePressEvent(QMouseEvent* event) {
    // The text box takes a press this soon and this near after a double click as a triple
    // click and selects the block under it, line break included: one piece of a long line.
    const bool tripleClick = event->button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
                             !sinceDoubleClick_.hasExpired(QApplication::doubleClickInterval()) &&
                             (event->position().toPoint() - doubleClickAt_).manhattanLength() <
                                 QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    QPlainTextEdit::mousePressEvent(event);
    if (!tripleClick) return;
    const auto [first, last] = LineAround(textCursor().selectionStart());
    QTextCursor cursor = textCursor();
    cursor.setPosition(first);
    cursor.setPosition(last, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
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
