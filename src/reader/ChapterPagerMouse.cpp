// The pager's mouse: selection by dragging, double and triple clicks, the context menu, and
// the X11 primary selection a mouse selection becomes.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "reader/ChapterPager.h"

namespace quire {

// Three conditions must hold. A double click has started the timer and no press has used it since.
// The press comes within the platform's double-click interval. It lies within the drag distance of
// the double click, by Manhattan length.
bool ChapterPager::IsTripleClick(const QPoint& at) const {
    return sinceDoubleClick_.isValid() &&
           !sinceDoubleClick_.hasExpired(QApplication::doubleClickInterval()) &&
           (at - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
}

void ChapterPager::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !hasSelection()) return;
    // As the text box does: with copying forbidden the selection carries no data at all; nor
    // does one larger than a copy carries, rather than text of twice its size at every drag.
    auto* mime = new QMimeData;
    if (copyAllowed_ && selectionEnd() - selectionStart() <= kLargestCopy)
        mime->setText(chapter_.CharactersOf(selectionStart(), selectionEnd()));
    // The clipboard takes the data over. Offering empty data still replaces whatever the primary
    // selection held before.
    clipboard->setMimeData(mime, QClipboard::Selection);
}

void ChapterPager::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const bool tripleClick = IsTripleClick(at);
    // Invalidated on every left press, so a fourth press starts an ordinary selection rather than
    // another triple click.
    sinceDoubleClick_.invalidate();
    if (tripleClick) {
        const auto [first, next] = chapter_.LineAround(OffsetAt(at));
        anchor_ = first;
        caret_ = next;
        // Not a drag, so moving the mouse afterwards leaves the whole line selected.
        dragging_ = false;
        RestartBlink();
        viewport()->update();
        OfferPrimarySelection();
        event->accept();
        return;
    }
    dragging_ = true;
    caret_ = OffsetAt(at);
    // With Shift the old anchor stays, so the press extends the selection.
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = caret_;
    RestartBlink();
    viewport()->update();
    event->accept();
}

void ChapterPager::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls a line at a time.
    if (at.y() < 0) ScrollLines(-1);
    if (at.y() >= viewport()->height()) ScrollLines(1);
    // The scroll comes first, so the point clamped to the edge falls on the newly shown line.
    caret_ = OffsetAt(QPoint(at.x(), std::clamp(at.y(), 0, viewport()->height() - 1)));
    RestartBlink();
    viewport()->update();
    event->accept();
}

void ChapterPager::mouseReleaseEvent(QMouseEvent* event) {
    // Offered once, when the drag ends, rather than at every move.
    if (dragging_ && event->button() == Qt::LeftButton) OfferPrimarySelection();
    dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ChapterPager::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    dragging_ = false;
    sinceDoubleClick_.start();
    doubleClickAt_ = event->position().toPoint();
    const int64_t at = OffsetAt(doubleClickAt_);
    const auto line = LineOf(at);
    // An offset outside the shown lines selects nothing, though the triple-click timer has already
    // started.
    if (!line) return;
    const Shown& shown = shown_[line->first];
    const int c = shown.text.CharacterOf(at - shown.unit.start);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown.text.text);
    words.setPosition(c);
    int first = c;
    if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        first = std::max<qsizetype>(0, words.toPreviousBoundary());
    words.setPosition(first);
    const qsizetype next = words.toNextBoundary();
    // Past the text's last boundary the finder returns -1, and the end of the unit's text is used
    // instead.
    const int last = next < 0 ? int(shown.text.text.size()) : int(next);
    anchor_ = shown.unit.start + shown.text.byteOf[size_t(first)];
    caret_ = shown.unit.start + shown.text.byteOf[size_t(last)];
    RestartBlink();
    viewport()->update();
    OfferPrimarySelection();
    event->accept();
}

void ChapterPager::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pagermenu"));
    if (copyAllowed_) {
        QAction* copy = menu->addAction(tr("&Copy"), this, &ChapterPager::copyRequested);
        copy->setObjectName(QStringLiteral("edit-copy"));
        copy->setEnabled(hasSelection());
    }
    QAction* all = menu->addAction(tr("Select All"), this, &ChapterPager::SelectAll);
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(chapter_.size() > 0);
    // A new menu is made per event and deleted when it closes; popup does not wait for it. Copy is
    // left out when copying is forbidden, and disabled when nothing is selected.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace quire
