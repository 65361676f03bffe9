#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QTextLayout>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/PagedChapter.h"
#include "tools/CopyRule.h"

namespace quire {

// The chapter view for chapters too large, or of too many lines, for the text box: it reads
// the chapter's range of the book file a unit at a time (see PagedChapter) and lays out only the
// units on screen, so its time and memory follow the view's size, not the chapter's. The scroll bar
// stands for byte positions; the wheel, the arrows of the bar and the reading keys move by
// screen lines and pages.
//
// It offers what the text box offers a reader: the caret (blinking while it has the focus) and
// selection keys, selection with the mouse (a double click a word, a triple click the chapter
// line), and Ctrl with the wheel for text sizes. Escape and Enter do nothing in it. The caret and
// selection are byte offsets on character boundaries. What leaves it by copy is decided by the
// window, which asks for the selection's characters; a selection made with the mouse becomes
// the X11 primary selection, as the text box's does, when copying is allowed and it is no larger
// than a copy carries (nothing, else).
class ChapterPager : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The text box shows chapters of up to kLargestBoxChapter bytes with no more than
    // kMostBoxLines line breaks; the pager shows the rest. The box lays out the whole chapter
    // when it is chosen (and again at every text size): about 14 ns of processor time a byte and
    // 4.5 us a line, 4 N bytes of memory for N bytes in one line and 6.5 N for short lines
    // (bench/large_chapters.py). At these bounds that is at most about 0.15 s, where 16 MiB of
    // prose lines took 0.7 s and 16 MiB of lone CRs 82 s and 1.87 GB; ordinary chapters, of
    // paragraphs of hundreds of bytes, stay in the box up to 4 MiB.
    static constexpr int64_t kLargestBoxChapter = int64_t(4) * 1024 * 1024;
    static constexpr int64_t kMostBoxLines = int64_t(16) * 1024;
    // The most a copy from the pager carries, in bytes: a larger selection is refused with a
    // message rather than built as text of twice its size (the copy rule's, tools/CopyRule.h).
    static constexpr int64_t kLargestCopy = kLargestPagedCopy;

    explicit ChapterPager(QWidget* parent = nullptr);

    // Shows the chapter held by bytes [start, start + length) of the file at path, read in
    // `encoding`; the view keeps the file open. False when it cannot be opened.
    bool ShowChapter(const std::string& path, int64_t start, int64_t length, BookEncoding encoding);
    // Lets the chapter's file go.
    void Clear();
    const PagedChapter& chapter() const { return chapter_; }

    // Selects the chapter's bytes [offset, offset + length) and scrolls them into view.
    void SelectBytes(int64_t offset, int64_t length);
    void SelectAll();
    bool hasSelection() const { return anchor_ != caret_; }
    int64_t selectionStart() const { return std::min(anchor_, caret_); }
    int64_t selectionEnd() const { return std::max(anchor_, caret_); }
    int64_t caret() const { return caret_; }
    // The first byte of the top screen line's unit.
    int64_t topOffset() const { return top_; }

    // The bytes [first, second) shown, whole units from the first one on screen to the last.
    std::pair<int64_t, int64_t> ShownBytes() const;
    // The characters of ShownBytes() as a copy gives them (line breaks as '\n'), with in
    // *byteOf the offset of each character's first byte and one more for the end.
    QString ShownCharacters(std::vector<int64_t>* byteOf) const;
    // The screen rectangle (viewport coordinates) of the character at `offset`, when shown.
    std::optional<QRect> CharacterRect(int64_t offset) const;
    // The character boundary under a viewport point (the nearest shown one).
    int64_t OffsetAt(const QPoint& point) const;
    // Moves the caret (and the anchor, unless `keepAnchor`) and scrolls it into view.
    void SetCaret(int64_t offset, bool keepAnchor = false);

    // Whether the book lets text be copied: the context menu offers Copy only then.
    void setCopyAllowed(bool allowed) { copyAllowed_ = allowed; }

signals:
    // The context menu's Copy: the window copies the selection by its copy rule.
    void copyRequested();
    // Ctrl with the wheel asks for a text size `steps` sizes larger (smaller when negative).
    void textSizeStepped(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click selects the word under it; a press soon after, near it, is a triple click
    // and selects the chapter line under it, line break included, as in the text box.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // One unit laid out at the view's width, its first line at y (viewport pixels).
    struct Shown {
        PagedChapter::Unit unit;
        PagedChapter::UnitText text;
        std::unique_ptr<QTextLayout> layout;
        qreal y = 0;
    };
    enum class Motion {
        kNextChar,
        kPreviousChar,
        kNextWord,
        kPreviousWord,
        kNextLine,
        kPreviousLine,
        kNextPage,
        kPreviousPage,
        kLineStart,
        kLineEnd,
        kChapterStart,
        kChapterEnd
    };

    std::unique_ptr<QTextLayout> LayOut(const QString& text) const;
    int LineCount(const PagedChapter::Unit& unit) const;
    int PageLines() const;
    // Rebuilds shown_ from top_ and topLine_ and repaints.
    void Relayout();
    void ScrollLines(int64_t lines);
    // The top line moved to the one holding `offset`.
    void ScrollTo(int64_t offset);
    // Scrolls so that the line holding `offset` has `linesAbove` screen lines above it, or as
    // near as the chapter's start and end allow.
    void ShowLineOf(int64_t offset, int linesAbove);
    // Keeps the last page full: the top goes no further than a page above the chapter's end.
    void KeepLastPageFull();
    void SyncScrollBar();
    void ScrollBarMoved(int value);
    void EnsureCaretVisible();
    // Where `offset` is among the shown lines: the unit's index and its line, if shown.
    std::optional<std::pair<size_t, int>> LineOf(int64_t offset) const;
    int64_t Moved(Motion motion);
    // Whether a left press at `at` follows a double click closely enough to be a triple one.
    bool IsTripleClick(const QPoint& at) const;
    // The mouse's selection as the X11 primary selection (see the class comment).
    void OfferPrimarySelection();
    // The caret shown again and its blinking started over: after every move, and on focus.
    void RestartBlink();
    int64_t MovedByLines(int lines);
    int64_t MovedByPage(int direction);

    PagedChapter chapter_;
    int64_t top_ = 0;  // the top unit's first byte
    int topLine_ = 0;  // the top screen line within that unit
    int64_t anchor_ = 0;
    int64_t caret_ = 0;
    std::vector<Shown> shown_;
    int scrollShift_ = 0;  // scroll bar value = byte offset >> scrollShift_
    bool settingBar_ = false;
    int pendingAction_ = 0;  // the scroll bar's last action, until its value changes
    bool dragging_ = false;
    bool copyAllowed_ = true;
    int wheelAngle_ = 0;              // eighths of a degree turned with Ctrl, not yet a whole notch
    QElapsedTimer sinceDoubleClick_;  // invalid when no double click may start a triple one
    QPoint doubleClickAt_;
    QTimer blink_;
    bool caretShown_ = true;  // the blinking caret's phase
};

}  // namespace quire
