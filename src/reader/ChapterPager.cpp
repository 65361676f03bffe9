/*
 * Shows one chapter as a read-only, scrolling, selectable text view that lays out only what is on
 * screen. The chapter comes from chapter_ in units, each with a start, a text end and the next
 * unit's start; the view's position is top_, the start of the top unit, plus topLine_, a wrapped
 * line within it. Every scroll sets those two through ScrollLines or ScrollTo and
 * KeepLastPageFull, then Relayout fills shown_ with laid-out units from there until the viewport
 * is full and resyncs the bar. Caret, anchor and bar all work in byte offsets, turned into
 * characters by each unit's mapping.
 */
#include "reader/ChapterPager.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>

namespace quire {
namespace {

// The space around the text, as the text box leaves it (its document margin), in pixels.
constexpr int kMargin = 4;
// Screen lines one wheel notch moves, as the text box's default.
constexpr int kWheelLines = 3;

}  // namespace

ChapterPager::ChapterPager(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // No input method: the view takes no typed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // actionTriggered comes before the value changes, so ScrollBarMoved can tell an arrow or page
    // click from a drag by the action kept here.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { pendingAction_ = action; });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ChapterPager::ScrollBarMoved);
    // Each tick repaints only the caret's character box, widened 2 pixels each way so a caret
    // drawn on either edge of it is covered.
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        if (const auto rect = CharacterRect(caret_))
            viewport()->update(rect->adjusted(-2, 0, 2, 0));
    });
}

void ChapterPager::RestartBlink() {
    // Every restart shows the caret at once, so a caret that just moved is never caught in its
    // hidden half.
    caretShown_ = true;
    // Half the system's flash time each way; none (a steady caret) where it is 0.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2);
    else
        blink_.stop();
}

bool ChapterPager::ShowChapter(const std::string& path, int64_t start, int64_t length,
                               BookEncoding encoding) {
    Clear();
    // A chapter that fails to open leaves the view cleared and empty.
    if (!chapter_.Open(path, start, length, encoding)) return false;
    // The bar's values are ints: a chapter past 2^30 bytes is counted in larger steps.
    scrollShift_ = 0;
    while ((chapter_.size() >> scrollShift_) > (int64_t(1) << 30)) ++scrollShift_;
    // For example, a chapter of 3·2^30 bytes stops at shift 2: the bar then runs to 0.75·2^30 and
    // each of its steps stands for 4 bytes.
    Relayout();
    return true;
}

void ChapterPager::Clear() {
    // Closing the file makes every scroll and resize below see kNoFile and do nothing until the
    // next chapter.
    chapter_.Close();
    top_ = anchor_ = caret_ = 0;
    topLine_ = 0;
    shown_.clear();
    dragging_ = false;
    SyncScrollBar();
    viewport()->update();
}

// The whole unit is laid out, each line at the viewport's width less both margins and stacked from
// y 0; the width is kept at least 1 so a collapsed viewport still gives lines.
std::unique_ptr<QTextLayout> ChapterPager::LayOut(const QString& text) const {
    auto layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    // Words longer than a line are broken inside rather than overflowing it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// Decodes and lays the unit out anew on each call; an empty unit counts as one line, as Relayout
// gives it one line's height.
int ChapterPager::LineCount(const PagedChapter::Unit& unit) const {
    return std::max(1, LayOut(chapter_.Decode(unit).text)->lineCount());
}

// Whole lines that fit below the top margin, at least 1: a 404-pixel viewport with 20-pixel lines
// gives (404 - 4) / 20 = 20.
int ChapterPager::PageLines() const {
    const qreal line = QFontMetricsF(font()).height();
    return std::max(1, int((viewport()->height() - kMargin) / std::max<qreal>(1, line)));
}

void ChapterPager::Relayout() {
    shown_.clear();
    if (chapter_.file() != kNoFile) {
        qreal y = kMargin;
        // Units are laid out from the top one down until their height passes the viewport's bottom
        // or the chapter ends.
        PagedChapter::Unit unit = chapter_.UnitFrom(top_);
        for (bool first = true;; first = false) {
            Shown shown;
            shown.unit = unit;
            shown.text = chapter_.Decode(unit);
            shown.layout = LayOut(shown.text.text);
            if (first && topLine_ > 0 && topLine_ < shown.layout->lineCount())
                y -= shown.layout->lineAt(topLine_).y();
            shown.y = y;
            y += shown.layout->boundingRect().height();
            // A unit with no lines still takes one line of height, so blank lines keep their
            // place.
            if (shown.layout->lineCount() == 0) y += QFontMetricsF(font()).height();
            shown_.push_back(std::move(shown));
            if (y >= viewport()->height() || chapter_.IsLast(unit)) break;
            unit = chapter_.UnitFrom(unit.next);
        }
    }
    SyncScrollBar();
    viewport()->update();
    // Screen readers hear that the shown text changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ChapterPager::ScrollLines(int64_t lines) {
    if (chapter_.file() == kNoFile) return;
    PagedChapter::Unit unit = chapter_.UnitFrom(top_);
    int count = LineCount(unit);
    // A topLine_ left from a wider layout is brought back into the unit's lines before counting
    // from it.
    topLine_ = std::min(topLine_, count - 1);
    for (; lines > 0; --lines) {
        if (topLine_ + 1 < count) {
            ++topLine_;
        } else if (!chapter_.IsLast(unit)) {
            unit = chapter_.UnitFrom(unit.next);
            count = LineCount(unit);
            topLine_ = 0;
        } else {
            break;
        }
    }
    for (; lines < 0; ++lines) {
        if (topLine_ > 0) {
            --topLine_;
        } else if (unit.start > 0) {
            // Up past a unit's first line goes to the previous unit's last line, which costs
            // laying that unit out.
            unit = chapter_.UnitAround(unit.start - 1);
            topLine_ = LineCount(unit) - 1;
        } else {
            break;
        }
    }
    top_ = unit.start;
    // Scrolling down may go too far for a full last page; the top is pulled back before laying
    // out.
    KeepLastPageFull();
    Relayout();
}

void ChapterPager::ScrollTo(int64_t offset) {
    // The line holding the offset becomes the top line.
    const PagedChapter::Unit unit = chapter_.UnitAround(offset);
    const PagedChapter::UnitText text = chapter_.Decode(unit);
    const auto layout = LayOut(text.text);
    const QTextLine line = layout->lineForTextPosition(text.CharacterOf(offset - unit.start));
    top_ = unit.start;
    topLine_ = line.isValid() ? line.lineNumber() : 0;
    KeepLastPageFull();
    Relayout();
}

void ChapterPager::ShowLineOf(int64_t offset, int linesAbove) {
    // ScrollTo puts the offset's line at the top, or lower when KeepLastPageFull pulled the top
    // back; the lines already above it are counted from its box, and only the rest are scrolled.
    // With 6 wanted and 2 already above, it scrolls back 4; an offset not on screen counts as 0
    // above.
    ScrollTo(offset);
    // Near the chapter's end the top stops a page above it, the line lower down already.
    const auto rect = CharacterRect(offset);
    const qreal line = QFontMetricsF(font()).height();
    const int above = rect ? int((rect->top() - kMargin) / std::max<qreal>(1, line)) : 0;
    if (linesAbove > above) ScrollLines(-(linesAbove - above));
}

void ChapterPager::KeepLastPageFull() {
    // Counts the lines from the top line on, up to a page; short of a page at the chapter's
    // end, the top goes back by what is missing.
    const int page = PageLines();
    PagedChapter::Unit unit = chapter_.UnitFrom(top_);
    int below = LineCount(unit) - topLine_;
    while (below < page && !chapter_.IsLast(unit)) {
        unit = chapter_.UnitFrom(unit.next);
        below += LineCount(unit);
    }
    if (below >= page) return;
    for (int missing = page - below; missing > 0; --missing) {
        if (topLine_ > 0) {
            --topLine_;
        } else if (top_ > 0) {
            const PagedChapter::Unit before = chapter_.UnitAround(top_ - 1);
            top_ = before.start;
            topLine_ = LineCount(before) - 1;
        } else {
            break;
        }
    }
}

void ChapterPager::SyncScrollBar() {
    // settingBar_ keeps ScrollBarMoved from scrolling back to the value set here.
    settingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(chapter_.size() >> scrollShift_));
    // A page of the bar is the bytes on screen, in the bar's shifted units.
    bar->setPageStep(
        int(std::max<int64_t>(1, ShownBytes().second - ShownBytes().first) >> scrollShift_));
    bar->setSingleStep(1);
    // The bar shows the top unit's start, so after a drag it settles on the start of the unit at
    // the top.
    bar->setValue(int(top_ >> scrollShift_));
    settingBar_ = false;
}

// Arrow and page clicks scroll by screen lines, a page keeping one line of the last one; any other
// change (a drag, a click to the ends) goes to the byte offset the value stands for, e.g. value
// 1000 at shift 2 goes to byte 4000.
void ChapterPager::ScrollBarMoved(int value) {
    if (settingBar_) return;
    const int action = pendingAction_;
    // The action is used once, so a later change without one counts as a move to a value.
    pendingAction_ = 0;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollLines(1);
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollLines(-1);
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollLines(PageLines() - 1);
        case QAbstractSlider::SliderPageStepSub:
            return ScrollLines(-(PageLines() - 1));
        default:
            ScrollTo(int64_t(value) << scrollShift_);
    }
}

std::pair<int64_t, int64_t> ChapterPager::ShownBytes() const {
    // The bytes from the first shown unit's start up to where the unit after the last shown one
    // begins; nothing shown gives an empty range.
    if (shown_.empty()) return {0, 0};
    return {shown_.front().unit.start, shown_.back().unit.next};
}

// byteOf gets one byte offset per character, a line break where a unit ends before the next begins
// (mapped to its text end), and a last entry for the end of the shown bytes, so it holds one more
// entry than the text.
QString ChapterPager::ShownCharacters(std::vector<int64_t>* byteOf) const {
    QString characters;
    byteOf->clear();
    for (const Shown& shown : shown_) {
        characters += shown.text.text;
        for (qsizetype c = 0; c < shown.text.text.size(); ++c)
            byteOf->push_back(shown.unit.start + shown.text.byteOf[size_t(c)]);
        if (shown.unit.next > shown.unit.textEnd) {
            characters += u'\n';
            byteOf->push_back(shown.unit.textEnd);
        }
    }
    byteOf->push_back(ShownBytes().second);
    return characters;
}

// The shown unit and wrapped line of a byte offset; an offset at a unit's text end counts as in
// that unit, and one not on screen gives none.
std::optional<std::pair<size_t, int>> ChapterPager::LineOf(int64_t offset) const {
    for (size_t i = 0; i < shown_.size(); ++i) {
        const PagedChapter::Unit& unit = shown_[i].unit;
        if (offset < unit.start || offset > unit.textEnd) continue;
        // The end of a unit cut inside a line is where the next one begins: shown there.
        if (offset == unit.textEnd && unit.textEnd == unit.next && i + 1 < shown_.size()) continue;
        const int c = shown_[i].text.CharacterOf(offset - unit.start);
        const QTextLine line = shown_[i].layout->lineForTextPosition(c);
        return std::make_pair(i, line.isValid() ? line.lineNumber() : 0);
    }
    return std::nullopt;
}

std::optional<QRect> ChapterPager::CharacterRect(int64_t offset) const {
    const auto at = LineOf(offset);
    if (!at) return std::nullopt;
    const Shown& shown = shown_[at->first];
    // An empty unit has no line to measure, so no box is given for it.
    if (shown.layout->lineCount() == 0) return std::nullopt;
    const QTextLine line = shown.layout->lineAt(at->second);
    const int c = shown.text.CharacterOf(offset - shown.unit.start);
    // The box runs from the offset's character to the next character boundary; at the end of the
    // text the two meet and the box is 1 pixel wide.
    const int next = shown.text.CharacterOf(chapter_.NextBoundary(offset) - shown.unit.start);
    const qreal x = line.cursorToX(c);
    const qreal right = next > c ? line.cursorToX(next) : x + 1;
    return QRectF(kMargin + x, shown.y + line.y(), std::max<qreal>(1, right - x), line.height())
        .toAlignedRect();
}

// The first line whose bottom is below the point takes it, so a point above the text lands in the
// first line and one below all lines gives the last shown unit's text end.
int64_t ChapterPager::OffsetAt(const QPoint& point) const {
    if (shown_.empty()) return 0;
    for (const Shown& shown : shown_) {
        const QTextLayout& layout = *shown.layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (point.y() >= shown.y + line.y() + line.height()) continue;
            const int c = line.xToCursor(point.x() - kMargin);
            // The character index is clamped into the unit's mapping, so a click past a line's end
            // still maps to a byte.
            return shown.unit.start +
                   shown.text
                       .byteOf[size_t(std::clamp<int>(c, 0, int(shown.text.byteOf.size()) - 1))];
        }
        // An empty unit has no lines; a point within one line height of its top maps to its start.
        if (layout.lineCount() == 0 && point.y() < shown.y + QFontMetricsF(font()).height())
            return shown.unit.start;
    }
    return shown_.back().unit.textEnd;
}

void ChapterPager::SetCaret(int64_t offset, bool keepAnchor) {
    // Offsets from OffsetAt or Moved are snapped back to a character boundary, so the caret never
    // sits inside a character's bytes.
    caret_ = chapter_.BoundaryAtOrBefore(offset);
    if (!keepAnchor) anchor_ = caret_;
    RestartBlink();
    EnsureCaretVisible();
    viewport()->update();
    if (QAccessible::isActive()) {
        // Screen readers hear that the caret moved.
        QAccessibleTextCursorEvent event(this, 0);
        QAccessible::updateAccessibility(&event);
    }
}

// Selects the bytes from offset for length, both ends snapped to boundaries, with the caret at the
// end.
void ChapterPager::SelectBytes(int64_t offset, int64_t length) {
    anchor_ = chapter_.BoundaryAtOrBefore(offset);
    caret_ = chapter_.BoundaryAtOrBefore(offset + length);
    RestartBlink();
    // The hit's first character goes to the top third of the view, unless it is shown whole.
    const auto rect = CharacterRect(anchor_);
    // The last selected character is the one before the caret, or the first when the selection is
    // empty.
    const auto end = CharacterRect(std::max(anchor_, chapter_.PreviousBoundary(caret_)));
    if (!rect || !end || rect->top() < 0 || end->bottom() > viewport()->height())
        ShowLineOf(anchor_, PageLines() / 3);
    viewport()->update();
}

void ChapterPager::SelectAll() {
    // The caret goes to the chapter's end without scrolling the view to it.
    anchor_ = 0;
    caret_ = chapter_.size();
    viewport()->update();
}

void ChapterPager::EnsureCaretVisible() {
    const auto rect = CharacterRect(caret_);
    if (!rect) {
        // From above the caret's line comes to the bottom line, from below to the top.
        ShowLineOf(caret_, caret_ < top_ ? 0 : PageLines() - 1);
        return;
    }
    // A line at a time until the caret's line is whole on screen, or the view moves no more.
    const int height = viewport()->height();
    // Steps up when the line's top is cut off, down when its bottom is and its top is below 0; a
    // line taller than the viewport that starts at the top is left as it is, so the steps cannot
    // swing back and forth.
    int step = rect->top() < 0 ? -1 : rect->bottom() > height && rect->top() > 0 ? 1 : 0;
    if (step == 0) return;
    const int64_t topBefore = top_;
    const int lineBefore = topLine_;
    ScrollLines(step);
    // Each step lays out again; the recursion ends when the line is whole or the view no longer
    // moves.
    if (top_ != topBefore || topLine_ != lineBefore) EnsureCaretVisible();
}

int64_t ChapterPager::MovedByLines(int lines) {
    EnsureCaretVisible();
    const auto rect = CharacterRect(caret_);
    if (!rect) return caret_;
    const int lineHeight = std::max(1, rect->height());
    // The target is the caret's x, one line height above or below its middle per line.
    QPoint target(rect->left(), rect->center().y() + lines * lineHeight);
    // A target off screen scrolls the view by the lines first, then is taken again from the
    // caret's new box, held inside the viewport.
    if (target.y() < 0 || target.y() >= viewport()->height()) {
        const int64_t topBefore = top_;
        const int lineBefore = topLine_;
        ScrollLines(lines);
        const int moved = (top_ == topBefore && topLine_ == lineBefore) ? 0 : 1;
        // With no room left to scroll, the caret goes to the chapter's start or end, as in a text
        // box on its first or last line.
        if (!moved) return lines < 0 ? 0 : chapter_.size();
        const auto after = CharacterRect(caret_);
        target.setY((after ? after->center().y() : target.y()) + lines * lineHeight);
        target.setY(std::clamp(target.y(), 0, viewport()->height() - 1));
    }
    return OffsetAt(target);
}

int64_t ChapterPager::MovedByPage(int direction) {
    // The view moves a page less a line, the caret stays where it is on the screen; with no
    // page left to move, the caret goes to the chapter's start or end.
    EnsureCaretVisible();
    const auto rect = CharacterRect(caret_);
    // With no box for the caret, its place on screen is taken as the top left.
    const QPoint at = rect ? QPoint(rect->left(), rect->center().y()) : QPoint(0, 0);
    const int64_t topBefore = top_;
    const int lineBefore = topLine_;
    ScrollLines(int64_t(direction) * (PageLines() - 1));
    if (top_ == topBefore && topLine_ == lineBefore) return direction < 0 ? 0 : chapter_.size();
    return OffsetAt(at);
}

// Gives the offset a motion leads to, without moving the caret; character and chapter motions need
// no layout, the others are measured in the caret's shown unit.
int64_t ChapterPager::Moved(Motion motion) {
    switch (motion) {
        case Motion::kNextChar:
            return chapter_.NextBoundary(caret_);
        case Motion::kPreviousChar:
            return chapter_.PreviousBoundary(caret_);
        case Motion::kNextLine:
            return MovedByLines(1);
        case Motion::kPreviousLine:
            return MovedByLines(-1);
        case Motion::kNextPage:
            return MovedByPage(1);
        case Motion::kPreviousPage:
            return MovedByPage(-1);
        case Motion::kChapterStart:
            return 0;
        case Motion::kChapterEnd:
            return chapter_.size();
        default:
            break;
    }
    // The line motions below need the caret's unit laid out on screen.
    EnsureCaretVisible();
    const auto at = LineOf(caret_);
    if (!at) return caret_;
    const Shown& shown = shown_[at->first];
    const int c = shown.text.CharacterOf(caret_ - shown.unit.start);
    // Character indexes from the layout are clamped into the unit's mapping before they become
    // bytes.
    const auto byteOf = [&shown](int character) {
        return shown.unit.start + shown.text.byteOf[size_t(std::clamp<int>(
                                      character, 0, int(shown.text.byteOf.size()) - 1))];
    };
    const QTextLayout& layout = *shown.layout;
    switch (motion) {
        case Motion::kNextWord:
            // At a unit's text end the next word is the next unit's start, past any line break; a
            // unit cut inside a line goes on one character.
            if (caret_ >= shown.unit.textEnd)
                return shown.unit.next == caret_ ? chapter_.NextBoundary(caret_) : shown.unit.next;
            return byteOf(layout.nextCursorPosition(c, QTextLayout::SkipWords));
        case Motion::kPreviousWord:
            // At a unit's start the previous word is one character back, into the unit before.
            if (caret_ <= shown.unit.start) return chapter_.PreviousBoundary(caret_);
            return byteOf(layout.previousCursorPosition(c, QTextLayout::SkipWords));
        case Motion::kLineStart:
            if (layout.lineCount() == 0) return caret_;
            return byteOf(layout.lineAt(at->second).textStart());
        case Motion::kLineEnd: {
            if (layout.lineCount() == 0) return caret_;
            const QTextLine line = layout.lineAt(at->second);
            int end = line.textStart() + line.textLength();
            // A wrapped line ends before the space it broke at, where the next line begins.
            if (at->second + 1 < layout.lineCount() && end > line.textStart()) --end;
            return byteOf(end);
        }
        default:
            return caret_;
    }
}

void ChapterPager::keyPressEvent(QKeyEvent* event) {
    struct Binding {
        QKeySequence::StandardKey key;
        Motion motion;
        bool select;
    };
    static const Binding kBindings[] = {
        {QKeySequence::MoveToNextChar, Motion::kNextChar, false},
        {QKeySequence::MoveToPreviousChar, Motion::kPreviousChar, false},
        {QKeySequence::MoveToNextWord, Motion::kNextWord, false},
        {QKeySequence::MoveToPreviousWord, Motion::kPreviousWord, false},
        {QKeySequence::MoveToNextLine, Motion::kNextLine, false},
        {QKeySequence::MoveToPreviousLine, Motion::kPreviousLine, false},
        {QKeySequence::MoveToNextPage, Motion::kNextPage, false},
        {QKeySequence::MoveToPreviousPage, Motion::kPreviousPage, false},
        {QKeySequence::MoveToStartOfLine, Motion::kLineStart, false},
        {QKeySequence::MoveToEndOfLine, Motion::kLineEnd, false},
        {QKeySequence::MoveToStartOfDocument, Motion::kChapterStart, false},
        {QKeySequence::MoveToEndOfDocument, Motion::kChapterEnd, false},
        {QKeySequence::SelectNextChar, Motion::kNextChar, true},
        {QKeySequence::SelectPreviousChar, Motion::kPreviousChar, true},
        {QKeySequence::SelectNextWord, Motion::kNextWord, true},
        {QKeySequence::SelectPreviousWord, Motion::kPreviousWord, true},
        {QKeySequence::SelectNextLine, Motion::kNextLine, true},
        {QKeySequence::SelectPreviousLine, Motion::kPreviousLine, true},
        {QKeySequence::SelectNextPage, Motion::kNextPage, true},
        {QKeySequence::SelectPreviousPage, Motion::kPreviousPage, true},
        {QKeySequence::SelectStartOfLine, Motion::kLineStart, true},
        {QKeySequence::SelectEndOfLine, Motion::kLineEnd, true},
        {QKeySequence::SelectStartOfDocument, Motion::kChapterStart, true},
        {QKeySequence::SelectEndOfDocument, Motion::kChapterEnd, true},
    };
    // Select all is tried before the bindings; among those the first one the key matches wins, in
    // the platform's own key mapping.
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        event->accept();
        return;
    }
    for (const Binding& binding : kBindings) {
        if (!event->matches(binding.key)) continue;
        // Shift-key bindings keep the anchor and so grow the selection; the others collapse it at
        // the new caret.
        SetCaret(Moved(binding.motion), binding.select);
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Nothing happens in the text, as in the text box.
            event->accept();
            return;
        default:
            // Keys the view does not use go to the scroll area.
            QAbstractScrollArea::keyPressEvent(event);
    }
}

void ChapterPager::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch (120 eighths of a degree) is one text size; smooth wheels add up to notches.
        wheelAngle_ += event->angleDelta().y();
        const int steps = wheelAngle_ / 120;
        wheelAngle_ -= steps * 120;
        if (steps != 0) emit textSizeStepped(steps);
    } else {
        // Wheel away from the reader (positive) scrolls up: one 120 notch moves 3 lines, a 40
        // delta moves 1.
        ScrollLines(-int64_t(event->angleDelta().y()) * kWheelLines / 120);
    }
    event->accept();
}

void ChapterPager::focusInEvent(QFocusEvent* event) {
    // The caret blinks and is drawn only while the view has the focus.
    RestartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void ChapterPager::focusOutEvent(QFocusEvent* event) {
    blink_.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ChapterPager::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width changes how many lines each unit wraps to, so the top is checked again for a
    // full last page before laying out.
    if (chapter_.file() == kNoFile) return;
    KeepLastPageFull();
    Relayout();
}

void ChapterPager::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // The top stays on the same unit, back at its first line, as line heights change with the
    // font.
    if (event->type() == QEvent::FontChange && chapter_.file() != kNoFile) ScrollTo(top_);
}

void ChapterPager::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int64_t first = selectionStart();
    const int64_t last = selectionEnd();
    for (const Shown& shown : shown_) {
        QList<QTextLayout::FormatRange> selections;
        // The selection is cut to each unit's text, so the bytes of a line break between units are
        // never highlighted.
        const int64_t from = std::max(first, shown.unit.start);
        const int64_t to = std::min(last, shown.unit.textEnd);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = shown.text.CharacterOf(from - shown.unit.start);
            range.length = shown.text.CharacterOf(to - shown.unit.start) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        painter.setPen(palette().color(QPalette::Text));
        shown.layout->draw(&painter, QPointF(kMargin, shown.y), selections);
    }
    // The caret is drawn at its character in the shown unit that LineOf finds, and not when it is
    // off screen.
    if (!hasFocus() || !caretShown_) return;
    if (const auto at = LineOf(caret_)) {
        const Shown& shown = shown_[at->first];
        painter.setPen(palette().color(QPalette::Text));
        shown.layout->drawCursor(&painter, QPointF(kMargin, shown.y),
                                 shown.text.CharacterOf(caret_ - shown.unit.start));
    }
}

}  // namespace quire
