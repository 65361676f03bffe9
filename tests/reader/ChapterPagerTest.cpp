// Chapters the text box cannot show in time, in the real window: the pager shows them a screen
// at a time from the book file, with the box's reading keys, selection (triple clicks too),
// Find, copy and a screen reader's text. Books are made by the real writer; the large ones are
// tens of MiB, past the box's 4 MiB.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/ChapterPager.h"
#include "reader/Tmain.h"
#include "tools/ChapterFind.h"

namespace quire {
namespace {

ChapterPager* Pager(Tmain& w) { return Part<ChapterPager>(w, "pager"); }

// Numbered lines of `bytes` bytes in all (whole lines), each "Line NNNNNNN of the chapter.\r\n".
std::string NumberedLines(size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    char line[64];
    for (int n = 0; text.size() < bytes; ++n) {
        std::snprintf(line, sizeof line, "Line %07d of the chapter.\r\n", n);
        text += line;
    }
    return text;
}

QString ShownText(ChapterPager* pager) {
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(pager);
    return shown && shown->textInterface() ? shown->textInterface()->text(0, 1 << 30) : QString();
}

void PressFindNext(Tmain& w, const QString& text) {
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    Components(w).FindDialog->edit()->setText(text);
    QTest::mouseClick(Components(w).FindDialog->findNextButton(), Qt::LeftButton);
}

struct ViewCase {
    const char* name;
    std::string text;
    bool paged;
};

class ChapterViewChoice : public ::testing::TestWithParam<ViewCase> {};

// The box keeps the chapters it shows in time; the pager takes the rest, and either way no
// chapter work file is left once it is shown (the pager reads the book itself).
TEST_P(ChapterViewChoice, PagerTakesWhatTheBoxCannotShowInTime) {
    const ViewCase& c = GetParam();
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[1].text.bytes = c.text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(1);
    EXPECT_TRUE(harness.boxes().boxes().isEmpty());
    EXPECT_EQ(Pager(w)->isVisible(), c.paged);
    EXPECT_EQ(Components(w).textbox->isVisible(), !c.paged);
    EXPECT_EQ(QApplication::focusWidget(),
              c.paged ? static_cast<QWidget*>(Pager(w)) : Components(w).textbox);
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    if (c.paged) {
        EXPECT_EQ(Pager(w)->chapter().size(), int64_t(c.text.size()));
    }
    // Back to the menu and on to a small chapter: the box again.
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    EXPECT_FALSE(Pager(w)->isVisible());
    harness.ClickChapter(2);
    EXPECT_TRUE(Components(w).textbox->isVisible());
    EXPECT_FALSE(Pager(w)->isVisible());
    EXPECT_EQ(Components(w).textbox->toPlainText(), "A light on the water.");
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, ChapterViewChoice,
    ::testing::Values(ViewCase{"ShortLines", NumberedLines(4096), false},
                      ViewCase{"OneLineOf17MiB", std::string(size_t(17) << 20, 'x'), true},
                      ViewCase{"LoneCrsPastTheBoxsLines",
                               std::string(size_t(ChapterPager::kMostBoxLines) + 1, '\r'), true}),
    [](const auto& param) { return std::string(param.param.name); });

class LargeChapter : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = NumberedLines(size_t(40) << 20);
        needle_ = text_.size() - 1000;
        text_.replace(needle_, 6, "NEEDLE");
        BookSource book = ThreeChapterBook();
        book.chapters[0].text.bytes = text_;
        window_ = &harness_.OpenBook(book);
        harness_.ClickChapter(0);
        ASSERT_TRUE(Pager(*window_)->isVisible());
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Pager(*window_), Qt::Key(key), modifiers);
    }

    ReaderHarness harness_;
    Tmain* window_ = nullptr;
    std::string text_;
    size_t needle_ = 0;
};

TEST_F(LargeChapter, ReadingKeysMoveTheCaretAndTheView) {
    ChapterPager* pager = Pager(*window_);
    EXPECT_TRUE(ShownText(pager).startsWith("Line 0000000 of the chapter.\nLine 0000001"));
    Key(Qt::Key_Down);
    EXPECT_EQ(pager->caret(), 30);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pager->selectionStart(), 30);
    EXPECT_EQ(pager->selectionEnd(), 32);
    Key(Qt::Key_End);
    EXPECT_EQ(pager->caret(), 30 + 28);
    Key(Qt::Key_Home);
    EXPECT_EQ(pager->caret(), 30);

    Key(Qt::Key_PageDown);
    EXPECT_GT(pager->topOffset(), 0);
    EXPECT_GT(pager->caret(), 30 * 5);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pager->caret(), int64_t(text_.size()));
    EXPECT_GT(pager->verticalScrollBar()->value(), pager->verticalScrollBar()->maximum() * 9 / 10);
    EXPECT_TRUE(ShownText(pager).endsWith(
        QString::fromStdString(text_.substr(text_.size() - 30, 28)) + "\n"));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pager->caret(), 0);
    EXPECT_EQ(pager->topOffset(), 0);

    // Escape and Enter do nothing in the text: the window stays, the caret too.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(pager->isVisible());
    EXPECT_EQ(pager->caret(), 0);

    // The scroll bar stands for bytes: half way down shows the middle of the chapter.
    pager->verticalScrollBar()->setValue(pager->verticalScrollBar()->maximum() / 2);
    const auto [first, last] = pager->ShownBytes();
    EXPECT_LE(first, int64_t(text_.size() / 2));
    EXPECT_GE(last, int64_t(text_.size() / 2));
    EXPECT_TRUE(
        ShownText(pager).startsWith(QString::fromStdString(text_.substr(size_t(first), 28))));
}

TEST_F(LargeChapter, FindSelectsTheHitOnScreenAndCopyCarriesIt) {
    ChapterPager* pager = Pager(*window_);
    PressFindNext(*window_, "needle");
    EXPECT_EQ(pager->selectionStart(), int64_t(needle_));
    EXPECT_EQ(pager->selectionEnd(), int64_t(needle_ + 6));
    EXPECT_EQ(QApplication::focusWidget(), pager);
    const auto hit = pager->CharacterRect(int64_t(needle_));
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(pager->viewport()->rect().contains(*hit));
    Components(*window_).FindDialog->CloseDialog();

    QTest::keyClick(pager, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "NEEDLE");
    // The context menu's Copy carries the same.
    QGuiApplication::clipboard()->clear();
    QContextMenuEvent menuAt(QContextMenuEvent::Keyboard, hit->center(),
                             pager->viewport()->mapToGlobal(hit->center()));
    QApplication::sendEvent(pager, &menuAt);
    auto* menu = Part<QMenu>(*window_, "pagermenu");
    ASSERT_NE(menu, nullptr);
    QAction* copy = menu->findChild<QAction*>("edit-copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "NEEDLE");

    // A selection across lines: line breaks as '\n'.
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 31; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    QTest::mouseClick(Components(*window_).clipbutton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Line 0000000 of the chapter.\nLi");

    // All of a 40 MiB chapter is more than a copy carries: said, and the clipboard kept.
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pager->selectionEnd() - pager->selectionStart(), int64_t(text_.size()));
    QTest::mouseClick(Components(*window_).clipbutton, Qt::LeftButton);
    ASSERT_EQ(harness_.boxes().boxes().size(), 1);
    EXPECT_TRUE(harness_.boxes().boxes().front().text.contains("too large to copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Line 0000000 of the chapter.\nLi");
}

TEST_F(LargeChapter, MouseSelectsAndScreenReadersFollow) {
    ChapterPager* pager = Pager(*window_);
    const QRect first = *pager->CharacterRect(0);
    const QRect fifth = *pager->CharacterRect(4);
    QTest::mousePress(pager->viewport(), Qt::LeftButton, {},
                      first.center() - QPoint(first.width() / 2 - 1, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(fifth.left() + 1, fifth.center().y()),
                     pager->viewport()->mapToGlobal(QPointF(fifth.left() + 1, fifth.center().y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pager->viewport(), &move);
    QTest::mouseRelease(pager->viewport(), Qt::LeftButton, {},
                        QPoint(fifth.left() + 1, fifth.center().y()));
    EXPECT_EQ(pager->selectionStart(), 0);
    EXPECT_EQ(pager->selectionEnd(), 4);
    // A double click on the second line's "chapter" selects that word.
    const QRect inWord = *pager->CharacterRect(30 + 22);
    QTest::mouseDClick(pager->viewport(), Qt::LeftButton, {}, inWord.center());
    EXPECT_EQ(pager->selectionStart(), 30 + 20);
    EXPECT_EQ(pager->selectionEnd(), 30 + 27);

    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(pager);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->textInterface(), nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), "Chapter text");
    int start = -1, end = -1;
    shown->textInterface()->selection(0, &start, &end);
    // The word double-clicked, in the shown text's characters: its CR LF is one.
    EXPECT_EQ(start, 30 + 20 - 1);
    EXPECT_EQ(end, 30 + 27 - 1);
    EXPECT_EQ(
        shown->textInterface()->textAtOffset(31, QAccessible::LineBoundary, &start, &end).trimmed(),
        "Line 0000001 of the chapter.");
    shown->textInterface()->setCursorPosition(29);
    EXPECT_EQ(pager->caret(), 30);  // after the CR LF, one character
    EXPECT_EQ(shown->textInterface()->cursorPosition(), 29);
}

// A triple click selects the chapter line under it, its line break included, as the text box's
// does.
TEST_F(LargeChapter, TripleClickSelectsTheLine) {
    ChapterPager* pager = Pager(*window_);
    const QPoint inWord = pager->CharacterRect(30 + 22)->center();
    QTest::mouseDClick(pager->viewport(), Qt::LeftButton, {}, inWord);
    QTest::mousePress(pager->viewport(), Qt::LeftButton, {}, inWord);
    QTest::mouseRelease(pager->viewport(), Qt::LeftButton, {}, inWord);
    EXPECT_EQ(pager->selectionStart(), 30);
    EXPECT_EQ(pager->selectionEnd(), 60);
    QTest::mouseClick(Components(*window_).clipbutton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Line 0000001 of the chapter.\n");
    // Long after the double click a press is a press again.
    QTest::mouseDClick(pager->viewport(), Qt::LeftButton, {}, inWord);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(pager->viewport(), Qt::LeftButton, {}, inWord);
    EXPECT_FALSE(pager->hasSelection());
}

// The caret blinks while the pager has the focus, and shows again at once when it moves.
TEST_F(LargeChapter, CaretBlinksAndShowsWhenItMoves) {
    if (QApplication::cursorFlashTime() <= 0) GTEST_SKIP() << "the platform's caret is steady";
    ChapterPager* pager = Pager(*window_);
    Key(Qt::Key_Right);
    const QRect around = pager->CharacterRect(1)->adjusted(-2, 0, 0, 0);
    const QImage shown = pager->viewport()->grab(around).toImage();
    QImage later = shown;
    QElapsedTimer waited;
    waited.start();
    while (later == shown && waited.elapsed() < 2 * QApplication::cursorFlashTime()) {
        QTest::qWait(50);
        later = pager->viewport()->grab(around).toImage();
    }
    EXPECT_NE(later, shown) << "the caret never went out";
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    EXPECT_EQ(pager->viewport()->grab(around).toImage(), shown);
}

// Find reads the pager's chapter a window at a time: a hit across a window's edge is found
// whole, and so is one at the chapter's very end.
TEST(ChapterPager, FindCrossesTheWindowsItReads) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    std::string text = NumberedLines(size_t(17) << 20);
    const size_t across = size_t(ChapterFind::kWindow) - 3;
    text.replace(across, 6, "NEEDLE");
    text.replace(text.size() - 6, 6, "NEEDLE");
    book.chapters[0].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ChapterPager* pager = Pager(w);
    ASSERT_TRUE(pager->isVisible());
    PressFindNext(w, "needle");
    EXPECT_EQ(pager->selectionStart(), int64_t(across));
    EXPECT_EQ(pager->selectionEnd(), int64_t(across + 6));
    QTest::mouseClick(Components(w).FindDialog->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(pager->selectionStart(), int64_t(text.size() - 6));
    EXPECT_EQ(pager->selectionEnd(), int64_t(text.size()));
    QTest::mouseClick(Components(w).FindDialog->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(pager->selectionStart(), int64_t(text.size() - 6));
}

// A book that forbids copying: neither the keys nor the context menu carry the pager's text,
// and the clipboard keeps what it held.
TEST(ChapterPager, CopyingForbiddenCarriesNothing) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.allowCopy = false;
    book.chapters[0].text.bytes = std::string(size_t(17) << 20, 'z');
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ChapterPager* pager = Pager(w);
    ASSERT_TRUE(pager->isVisible());
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(pager, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(pager, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    QContextMenuEvent menuAt(QContextMenuEvent::Keyboard, QPoint(10, 10),
                             pager->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pager, &menuAt);
    auto* menu = Part<QMenu>(w, "pagermenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>("edit-copy"), nullptr);
    menu->close();
}

// 16 MiB of lone CRs took the text box 82 s and 1.87 GB; each is a line of its own.
TEST(ChapterPager, LoneCrsAreLinesOfTheirOwn) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    const size_t crs = size_t(16) << 20;
    book.chapters[0].text.bytes = std::string(crs, '\r') + "end";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ChapterPager* pager = Pager(w);
    ASSERT_TRUE(pager->isVisible());
    EXPECT_TRUE(ShownText(pager).startsWith("\n\n\n\n"));
    QTest::keyClick(pager, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pager->caret(), int64_t(crs + 3));
    EXPECT_TRUE(ShownText(pager).endsWith("\n\nend"));
    QTest::keyClick(pager, Qt::Key_Up);
    EXPECT_EQ(pager->caret(), int64_t(crs - 1));
}

// A Unicode book: Find folds case across the bytes, keys step over whole characters, copies
// carry them.
TEST(ChapterPager, UnicodeChapterStepsFindsAndCopiesCharacters) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.encoding = BookEncoding::kUnicode;
    std::string text;
    while (text.size() < (size_t(17) << 20))
        text += "\xF0\x9D\x84\x9E sol \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n";
    text += "\xC3\x89T\xC3\x89 END";
    book.chapters[0].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ChapterPager* pager = Pager(w);
    ASSERT_TRUE(pager->isVisible());
    QTest::keyClick(pager, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pager->selectionEnd(), 4);
    QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xF0\x9D\x84\x9E"));

    PressFindNext(w, QString::fromUtf8("\xC3\xA9t\xC3\xA9 e"));
    EXPECT_EQ(pager->selectionStart(), int64_t(text.size() - 9));
    QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xC3\x89T\xC3\x89 E"));
}

}  // namespace
}  // namespace quire
