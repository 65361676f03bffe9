// The reading keys of the chapter view: text size (Ctrl+Plus, Ctrl+Minus, Ctrl+0, Ctrl with the
// wheel), the next and previous chapter (Ctrl+Page Down, Ctrl+Page Up) and Return To Menu
// (Alt+Left), in the real window; and where each must do nothing.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>

#include "ReaderTestSupport.h"
#include "reader/ChapterList.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"
#include "tools/ReadingComfort.h"

namespace quire {
namespace {

// Expected moves through the size table stop at 9 and 32. A size between entries counts as the
// entry below it: 12 counts as 11, so 0 steps gives 11 and +1 gives 13. Likewise 40 counts as 32,
// so -1 gives 28, and 1 counts as 9, so +1 gives 10.
TEST(ReadingComfort, TextSizesStepWithinTheirTable) {
    const struct {
        int current, steps, size;
    } cases[] = {
        {13, 1, 15}, {13, -1, 11}, {13, 3, 20},  {32, 1, 32}, {9, -1, 9},    {9, -5, 9},
        {12, 1, 13}, {12, 0, 11},  {40, -1, 28}, {1, 1, 10},  {13, 100, 32}, {13, -100, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " by " + std::to_string(c.steps));
        EXPECT_EQ(SteppedTextSize(c.current, c.steps), c.size);
    }
}

// AdjacentChapter is expected to give -1 for a step past either end, for a current index outside
// 0..count-1 (-1 or 3 of 3), and for any step in a one-chapter list.
TEST(ReadingComfort, AdjacentChaptersStopAtTheEndsOfTheList) {
    const struct {
        int current, step, count, adjacent;
    } cases[] = {
        {0, 1, 3, 1},   {1, 1, 3, 2},   {2, 1, 3, -1}, {2, -1, 3, 1},
        {0, -1, 3, -1}, {-1, 1, 3, -1}, {0, 1, 1, -1}, {3, -1, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " by " + std::to_string(c.step));
        EXPECT_EQ(AdjacentChapter(c.current, c.step, c.count), c.adjacent);
    }
}

// Where the focus is when the key is pressed: the chapter list, the chapter's text box, or a
// button of the chapter view (the Find button).
enum class Where { Menu, ChapterText, ChapterButton };

struct ReadingKeyCase {
    const char* name;
    QKeyCombination key;
    Where where;
    int chapter;    // the chapter open before the key (-1: the menu, entry 0 selected)
    int afterward;  // the chapter open after it (-1: the menu)
    int textSize;   // the chapter text's size in pixels after it
};

class ReadingKeysTest : public ::testing::TestWithParam<ReadingKeyCase> {};

// Each case opens the three-chapter book and reaches its starting place. It then presses one key
// at the focus widget and checks the view shown, the title, the current row, the text size, and
// that no box appeared.
TEST_P(ReadingKeysTest, KeyActsInTheChapterViewOnly) {
    const ReadingKeyCase& c = GetParam();
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* box = Part<ChapterTextBox>(w, "textbox");
    auto* list = Part<ChapterList>(w, "chapters");
    // The box must start at the designed size, since every case's expected size is counted from
    // it.
    const int designed = box->font().pixelSize();
    ASSERT_EQ(designed, kDesignedTextSize);
    // Menu cases first open chapter 0 and then press OK, which goes back to the list with entry 0
    // still chosen.
    harness.ClickChapter(c.chapter < 0 ? 0 : c.chapter);
    if (c.where == Where::Menu) QTest::mouseClick(Part<QPushButton>(w, "okbutton"), Qt::LeftButton);
    if (c.where == Where::ChapterButton) Part<QPushButton>(w, "findbutton")->setFocus();
    // The title before the key tells whether the key opened another chapter.
    const QString before = w.windowTitle();

    // The key goes to whatever widget has the focus, as a real key press would, so the context
    // each shortcut is bound in gets tested.
    QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());

    if (c.afterward < 0) {
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(w.windowTitle(), "The Lighthouse");
    } else {
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(w.windowTitle(), list->title(c.afterward));
        EXPECT_EQ(list->currentRow(), c.afterward);
        // Opened as a click opens it: the text has the focus.
        if (w.windowTitle() != before) {
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
    EXPECT_EQ(box->font().pixelSize(), c.textSize);
    // The window and the text box keep their designed sizes.
    EXPECT_EQ(w.size(), QSize(632, 453));
    EXPECT_EQ(box->width(), 553);
    // The watcher saw no modal window, so no key raised a message or dialog.
    EXPECT_TRUE(harness.boxes().boxes().isEmpty());
}

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
// Each case's name becomes the test's parameter name, so every name must be a unique identifier.
// Ctrl+Equal is listed because it must enlarge the text just as Ctrl+Plus does.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingKeysTest,
    ::testing::Values(
        ReadingKeyCase{"CtrlPlusEnlarges", kCtrl | Qt::Key_Plus, Where::ChapterText, 0, 0, 15},
        ReadingKeyCase{"CtrlEqualEnlarges", kCtrl | Qt::Key_Equal, Where::ChapterText, 0, 0, 15},
        ReadingKeyCase{"CtrlPlusOnAButton", kCtrl | Qt::Key_Plus, Where::ChapterButton, 0, 0, 15},
        ReadingKeyCase{"CtrlMinusShrinks", kCtrl | Qt::Key_Minus, Where::ChapterText, 0, 0, 11},
        ReadingKeyCase{"CtrlZeroKeepsTheDesign", kCtrl | Qt::Key_0, Where::ChapterText, 0, 0, 13},
        ReadingKeyCase{"CtrlPlusNotInTheMenu", kCtrl | Qt::Key_Plus, Where::Menu, -1, -1, 13},
        ReadingKeyCase{"CtrlMinusNotInTheMenu", kCtrl | Qt::Key_Minus, Where::Menu, -1, -1, 13},
        ReadingKeyCase{"CtrlPageDownNext", kCtrl | Qt::Key_PageDown, Where::ChapterText, 0, 1, 13},
        ReadingKeyCase{"CtrlPageDownOnAButton", kCtrl | Qt::Key_PageDown, Where::ChapterButton, 1,
                       2, 13},
        ReadingKeyCase{"CtrlPageDownNotPastTheLast", kCtrl | Qt::Key_PageDown, Where::ChapterText,
                       2, 2, 13},
        ReadingKeyCase{"CtrlPageUpPrevious", kCtrl | Qt::Key_PageUp, Where::ChapterText, 2, 1, 13},
        ReadingKeyCase{"CtrlPageUpNotBeforeTheFirst", kCtrl | Qt::Key_PageUp, Where::ChapterText, 0,
                       0, 13},
        ReadingKeyCase{"CtrlPageDownNotInTheMenu", kCtrl | Qt::Key_PageDown, Where::Menu, -1, -1,
                       13},
        ReadingKeyCase{"AltLeftReturnsToTheMenu", kAlt | Qt::Key_Left, Where::ChapterText, 1, -1,
                       13},
        ReadingKeyCase{"AltLeftFromAButton", kAlt | Qt::Key_Left, Where::ChapterButton, 1, -1, 13},
        ReadingKeyCase{"AltLeftNothingInTheMenu", kAlt | Qt::Key_Left, Where::Menu, -1, -1, 13},
        // Escape stays as designed: nothing in the text box.
        ReadingKeyCase{"EscapeInTheTextDoesNothing", QKeyCombination(Qt::Key_Escape),
                       Where::ChapterText, 1, 1, 13}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The first chapter open in the real window, its text box at hand.
class FirstChapterOpen : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test before its body runs when the window never becomes active.
    void SetUp() override {
        Tmain& w = harness_.OpenBook(ThreeChapterBook());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        box = Part<ChapterTextBox>(w, "textbox");
        harness_.ClickChapter(0);
    }
    ReaderHarness harness_;
    ChapterTextBox* box = nullptr;
};

TEST_F(FirstChapterOpen, TextSizeStaysForTheNextChapterAndCtrlZeroRestoresIt) {
    // Twenty steps run past the top of the table and stop at 32. Ctrl+Page Down then opens the
    // second chapter with that size kept, and Ctrl+0 restores kDesignedTextSize.
    for (int i = 0; i < 20; ++i) QTest::keyClick(box, Qt::Key_Plus, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), 32);
    QTest::keyClick(box, Qt::Key_PageDown, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), 32);
    QTest::keyClick(box, Qt::Key_0, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), kDesignedTextSize);
}

TEST_F(FirstChapterOpen, CtrlWheelStepsTheTextSizeAndThePlainWheelLeavesIt) {
    // Builds a vertical wheel event at the viewport centre whose angle delta is `angle` (120 is
    // one notch). It is sent straight to the viewport, so it is handled before sendEvent returns.
    const auto turn = [this](int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(box->viewport()->rect().center());
        QWheelEvent wheel(at, box->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &wheel);
    };
    turn(120, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), 15);
    turn(60, kCtrl);  // half a notch: not yet
    EXPECT_EQ(box->font().pixelSize(), 15);
    // The two half notches add up to 120, one step: 15 to 17. Then -360 is three steps down: 17,
    // 15, 13, 11.
    turn(60, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), 17);
    turn(-360, kCtrl);
    EXPECT_EQ(box->font().pixelSize(), 11);
    // Without Ctrl the wheel scrolls and leaves the size alone.
    turn(-120, Qt::NoModifier);
    EXPECT_EQ(box->font().pixelSize(), 11);
}

// Returns the first candidate under QUIRE_SOURCE_DIR that opens. When none opens, the failure is
// recorded and the empty string it returns makes every later contains check fail too.
QString ReadDoc(const QStringList& candidates) {
    for (const QString& relative : candidates) {
        QFile file(QStringLiteral(QUIRE_SOURCE_DIR "/") + relative);
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    ADD_FAILURE() << "none of " << candidates.join(", ").toStdString();
    return {};
}

// Every key the window binds is listed where a reader looks for it.
TEST(ReadingKeys, ReadmeAndManualListEveryKeyTheWindowBinds) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    const QString readme = ReadDoc({"README.md"});
    const QString manual = ReadDoc({"docs/man/quire-reader.1"});
    // Qt's names for keys, in the words the documents use.
    const std::map<QString, QString> spelled = {
        {"Ctrl+PgDown", "Ctrl+Page Down"},
        {"Ctrl+PgUp", "Ctrl+Page Up"},
        {"Ctrl++", "Ctrl+Plus"},
        {"Ctrl+-", "Ctrl+Minus"},
    };
    // Every QShortcut child of the window counts, and there must be at least 12. toString gives
    // Qt's own spelling, such as Ctrl+PgDown, which the map turns into the words the documents
    // use.
    const QList<QShortcut*> shortcuts = w.findChildren<QShortcut*>();
    ASSERT_GE(shortcuts.size(), 12);
    for (QShortcut* shortcut : shortcuts) {
        QString key = shortcut->key().toString();
        if (const auto it = spelled.find(key); it != spelled.end()) key = it->second;
        EXPECT_TRUE(readme.contains(key)) << key.toStdString();
        EXPECT_TRUE(manual.contains(key)) << key.toStdString();
    }
    // Keys that no QShortcut handles are checked by name. The manual is searched only for the part
    // before the first plus, so Alt+F4 needs just Alt there and Ctrl+wheel just Ctrl.
    for (const char* designed : {"Escape", "Tab", "Enter", "Alt+F4", "Ctrl+wheel"}) {
        EXPECT_TRUE(readme.contains(designed)) << designed;
        EXPECT_TRUE(manual.contains(QString::fromLatin1(designed).section('+', 0, 0))) << designed;
    }
}

}  // namespace
}  // namespace quire
