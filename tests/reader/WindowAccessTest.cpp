// The window for everyone: what a screen reader reads of it (Qt's accessibility interfaces,
// which the platform hands to AT-SPI), the desktop keys added to the design's own, and a focus
// mark that can be seen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/ChapterTextBox.h"
#include "reader/PictureBox.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

struct Node {
    QAccessible::Role role;
    QString name;
    bool visible;
};

// The window's accessible children by object name.
std::map<QString, Node> Tree(Tmain& w) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    std::map<QString, Node> nodes;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        EXPECT_EQ(window->indexOfChild(child), i);
        nodes[child->object()->objectName()] = {child->role(), child->text(QAccessible::Name),
                                                !child->state().invisible};
    }
    return nodes;
}

BookSource PictureBook() {
    BookSource book = ThreeChapterBook();
    book.background = Item("COVER.BMP", BitmapFileBytes(64, 48, Qt::green));
    book.chapters[1].picture = Item("SHIP.BMP", BitmapFileBytes(40, 30, Qt::blue));
    return book;
}

TEST(ScreenReader, NamesAndRolesInTheMenuAndTheChapterView) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(PictureBook());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "The Lighthouse");

    auto tree = Tree(w);
    EXPECT_EQ(tree.count("bevel"), 0u);  // a decoration, not in the tree
    struct Expected {
        const char* object;
        QAccessible::Role role;
        QString name;
    };
    const std::vector<Expected> menu = {
        {"title", QAccessible::StaticText, "The Lighthouse"},
        {"subtitle", QAccessible::StaticText, "A story in three chapters"},
        {"instruct", QAccessible::StaticText, "Click on any chapter."},
        {"backimage", QAccessible::Graphic, "Background picture"},
        {"chapters", QAccessible::List, "Chapters"},
        {"quitbutton", QAccessible::Button, "Quit"},
    };
    for (const Expected& e : menu) {
        SCOPED_TRACE(e.object);
        ASSERT_EQ(tree.count(e.object), 1u);
        EXPECT_EQ(tree[e.object].role, e.role);
        EXPECT_EQ(tree[e.object].name, e.name);
        EXPECT_TRUE(tree[e.object].visible);
    }

    // Opening a chapter is announced by the window's new name and the focus moving to the
    // text (the offscreen platform has no bridge to watch, so the sources are checked).
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    harness.ClickChapter(1);
    EXPECT_EQ(window->text(QAccessible::Name), "The Storm");
    EXPECT_EQ(QApplication::focusWidget(), Part<ChapterTextBox>(w, "textbox"));

    tree = Tree(w);
    EXPECT_EQ(tree["Image"].role, QAccessible::Graphic);
    EXPECT_EQ(tree["Image"].name, "Picture for chapter The Storm");
    EXPECT_TRUE(tree["Image"].visible);
    EXPECT_EQ(tree.count("bevel"), 0u);
    EXPECT_FALSE(tree["title"].visible);
    // The text: content and caret readable.
    QAccessibleInterface* text =
        QAccessible::queryAccessibleInterface(Part<ChapterTextBox>(w, "textbox"));
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()),
              "Wind.\n\nRain.");
    Part<ChapterTextBox>(w, "textbox")->moveCursor(QTextCursor::End);
    EXPECT_EQ(text->textInterface()->cursorPosition(), 12);
    EXPECT_EQ(text->text(QAccessible::Description), "The Storm");

    Part<QPushButton>(w, "okbutton")->setFocus();
    QTest::keyClick(Part<QPushButton>(w, "okbutton"), Qt::Key_Space);
    EXPECT_EQ(window->text(QAccessible::Name), "The Lighthouse");
    EXPECT_EQ(QApplication::focusWidget(), Part<ChapterList>(w, "chapters"));
}

// A line longer than the box's pieces reaches its document cut in blocks; a screen reader
// must still find the chapter's characters and its one line, in the chapter's own offsets.
TEST(ScreenReader, ALongLineIsReadAsTheOneLineItIsInTheChapter) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    std::string line;
    while (line.size() < 40000) line += "word ";
    book.chapters[0].text.bytes = line + "\r\nEnd.";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    auto* box = Part<ChapterTextBox>(w, "textbox");
    ASSERT_EQ(box->chapter().PieceBreakPositions().size(), 2u);
    const int cut = int(box->chapter().PieceBreakPositions()[0]);  // the first piece's end
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(iface->editableTextInterface(), nullptr);  // read-only: no edits through it

    const QString whole = QString::fromLatin1(line) + "\nEnd.";
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    EXPECT_EQ(iface->text(QAccessible::Value), whole);

    struct Unit {
        const char* name;
        QAccessible::TextBoundaryType type;
        int offset;
        int start, end;
    };
    const int lineEnd = int(line.size());
    for (const Unit& u : std::vector<Unit>{
             {"paragraph around the cut", QAccessible::ParagraphBoundary, cut + 3, 0, lineEnd},
             {"paragraph before the cut", QAccessible::ParagraphBoundary, 2, 0, lineEnd},
             {"word after the cut", QAccessible::WordBoundary, cut, cut, cut + 4},
             {"last paragraph", QAccessible::ParagraphBoundary, lineEnd + 2, lineEnd + 1,
              lineEnd + 5},
         }) {
        SCOPED_TRACE(u.name);
        int start = -1, end = -1;
        const QString found = text->textAtOffset(u.offset, u.type, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(u.start, u.end));
        EXPECT_EQ(found, whole.mid(u.start, u.end - u.start));
    }
    // Screen lines end at the cut as the box shows them, with no line break read there.
    int start = -1, end = -1;
    EXPECT_FALSE(
        text->textAtOffset(cut - 1, QAccessible::LineBoundary, &start, &end).contains(u'\n'));
    EXPECT_EQ(end, cut);
    EXPECT_EQ(text->textAfterOffset(cut - 1, QAccessible::CharBoundary, &start, &end), "w");
    EXPECT_EQ(start, cut);
    EXPECT_EQ(text->textBeforeOffset(cut, QAccessible::CharBoundary, &start, &end), " ");
    EXPECT_EQ(start, cut - 1);
    text->textAfterOffset(cut - 1, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, cut);

    // The caret and selections, both ways.
    text->setCursorPosition(cut);
    EXPECT_EQ(box->textCursor().position(), cut + 1);  // after the break, on the 'w'
    EXPECT_EQ(text->cursorPosition(), cut);
    for (const auto& [from, to] : {std::pair{cut - 5, cut + 5}, std::pair{cut + 5, cut - 5}}) {
        text->setSelection(0, from, to);
        EXPECT_EQ(box->selectedCharacters(), whole.mid(cut - 5, 10));
        EXPECT_EQ(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(cut - 5, cut + 5));
        EXPECT_EQ(text->cursorPosition(), to);
    }
    text->setSelection(0, cut, cut);
    EXPECT_EQ(text->selectionCount(), 0);
    box->moveCursor(QTextCursor::End);
    EXPECT_EQ(text->cursorPosition(), whole.size());

    // Where a character is drawn and which character is at a point agree.
    text->setCursorPosition(cut + 3);
    box->ensureCursorVisible();
    const QRect shown = text->characterRect(cut + 3);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(text->offsetAtPoint(QPoint(shown.left() + 1, shown.center().y())), cut + 3);
}

enum class State { Menu, Chapter };
enum class Effect { None, FindOpens, FindsNext, PrintDialog, Quits, Copies };

struct KeyCase {
    const char* name;
    QKeyCombination key;
    State state;
    bool allowPrint, allowCopy;
    Effect effect;
};

class DesktopKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DesktopKeysTest, KeyActsOnlyWhereItsButtonIsShownAndEnabled) {
    const KeyCase& c = GetParam();
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.allowPrint = c.allowPrint;
    book.allowCopy = c.allowCopy;
    book.chapters[0].text.bytes = "one keeper two keeper";
    Tmain& w = harness.OpenBook(book);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* dialog = Part<FindDialog>(w, "FindDialog");
    auto* box = Part<ChapterTextBox>(w, "textbox");
    if (c.state == State::Chapter) {
        harness.ClickChapter(0);
        // A first search, so F3 has a text to go on with; the dialog is closed again.
        QTest::mouseClick(Part<QPushButton>(w, "findbutton"), Qt::LeftButton);
        dialog->edit()->setText("keeper");
        QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
        ASSERT_EQ(box->textCursor().selectionStart(), 4);
        dialog->close();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        Part<QPushButton>(w, "okbutton")->setFocus();
    } else {
        dialog->setFindText("keeper");
    }
    QGuiApplication::clipboard()->setText("before");
    const int boxesBefore = int(harness.boxes().boxes().size());

    QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());

    EXPECT_EQ(dialog->isVisible(), c.effect == Effect::FindOpens);
    EXPECT_EQ(box->textCursor().selectionStart(),
              c.state == State::Menu ? 0 : (c.effect == Effect::FindsNext ? 15 : 4));
    EXPECT_EQ(int(harness.boxes().boxes().size()) - boxesBefore,
              c.effect == Effect::PrintDialog ? 1 : 0);
    EXPECT_EQ(w.isVisible(), c.effect != Effect::Quits);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              c.effect == Effect::Copies ? "keeper" : "before");
}

constexpr auto kCtrl = Qt::ControlModifier;
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopKeysTest,
    ::testing::Values(
        KeyCase{"CtrlFOpensFind", kCtrl | Qt::Key_F, State::Chapter, true, true, Effect::FindOpens},
        KeyCase{"CtrlFNotInTheMenu", kCtrl | Qt::Key_F, State::Menu, true, true, Effect::None},
        KeyCase{"F3FindsNext", QKeyCombination(Qt::Key_F3), State::Chapter, true, true,
                Effect::FindsNext},
        KeyCase{"F3NotInTheMenu", QKeyCombination(Qt::Key_F3), State::Menu, true, true,
                Effect::None},
        KeyCase{"CtrlPPrints", kCtrl | Qt::Key_P, State::Chapter, true, true, Effect::PrintDialog},
        KeyCase{"CtrlPNotWherePrintingIsForbidden", kCtrl | Qt::Key_P, State::Chapter, false, true,
                Effect::None},
        KeyCase{"CtrlPNotInTheMenu", kCtrl | Qt::Key_P, State::Menu, true, true, Effect::None},
        KeyCase{"CtrlQQuitsInTheMenu", kCtrl | Qt::Key_Q, State::Menu, true, true, Effect::Quits},
        KeyCase{"CtrlQQuitsInAChapter", kCtrl | Qt::Key_Q, State::Chapter, false, false,
                Effect::Quits},
        KeyCase{"CtrlCCopiesTheSelection", kCtrl | Qt::Key_C, State::Chapter, true, true,
                Effect::Copies},
        KeyCase{"CtrlCNotWhereCopyingIsForbidden", kCtrl | Qt::Key_C, State::Chapter, true, false,
                Effect::None},
        KeyCase{"CtrlCNotInTheMenu", kCtrl | Qt::Key_C, State::Menu, true, true, Effect::None}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Pixels that change strongly when a component takes the focus: the mark must be a ring a
// reader sees, not a tint.
int StronglyChangedPixels(QWidget* widget, QWidget* elsewhere) {
    widget->setFocus(Qt::TabFocusReason);
    const QImage focused = widget->grab().toImage();
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage unfocused = widget->grab().toImage();
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const QColor a = focused.pixelColor(x, y), b = unfocused.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >=
                150)
                ++changed;
        }
    return changed;
}

TEST(FocusMark, ButtonsAndTheListShowAClearRing) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* quit = Part<QPushButton>(w, "quitbutton");
    auto* list = Part<ChapterList>(w, "chapters");
    // A button's ring is more than a pixel wide all the way round (one and a half perimeters;
    // the platform's own mark changes less than one). Around the list the platform changes
    // nothing at all; the ring there changes at least its full perimeter strongly.
    EXPECT_GE(StronglyChangedPixels(quit, list), 3 * (quit->width() + quit->height()));
    EXPECT_GE(StronglyChangedPixels(list, quit), 2 * (list->width() + list->height()) - 16);
}

}  // namespace
}  // namespace quire
