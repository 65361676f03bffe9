// Find in the open chapter, through the real find dialog: each step is one press of
// "Find Next", checked by what the text box selects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include "reader/ChapterList.h"

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// One press of Find Next: the text put in the find field, then the selection the text box is
// expected to show.
struct Step {
    QString findText;
    int start;         // selection start in the text box; -1: the step selects nothing new
    QString selected;  // the selected text after the step
};

// A named chapter text and the presses run against it in order; each press continues from where
// the previous ones left the search.
struct FindCase {
    const char* name;
    std::string chapterText;
    std::vector<Step> steps;
};

class FindCaseTest : public ::testing::TestWithParam<FindCase> {};

// Leaves the field alone when it already holds the text, so a repeated step clicks with the same
// field contents, then clicks the dialog's own Find Next button as a user would.
void PressFindNext(Tmain& w, const QString& text) {
    QLineEdit* edit = Components(w).FindDialog->edit();
    // QTest types ASCII only; other text goes in as a paste would.
    if (edit->text() != text) edit->setText(text);
    QTest::mouseClick(Components(w).FindDialog->findNextButton(), Qt::LeftButton);
}

// Overlapping hits show the search resuming one past the previous hit's start: in "aaaa", "aa" is
// found at 0, 1 and 2, then no more.
TEST_P(FindCaseTest, StepsSelectOccurrencesInOrder) {
    const FindCase& c = GetParam();
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = c.chapterText;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    ASSERT_TRUE(Components(w).FindDialog->isVisible());

    // A step that finds nothing is checked against this, so before any hit it compares with the
    // cursor as opening the chapter left it.
    int lastStart = Components(w).textbox->textCursor().selectionStart();
    QString lastSelected = Components(w).textbox->textCursor().selectedText();
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.findText.toStdString() + " -> " + std::to_string(step.start));
        PressFindNext(w, step.findText);
        const QTextCursor cursor = Components(w).textbox->textCursor();
        // A hit must also hand focus to the text box while the dialog stays open.
        if (step.start >= 0) {
            EXPECT_EQ(cursor.selectionStart(), step.start);
            EXPECT_EQ(cursor.selectedText(), step.selected);
            EXPECT_EQ(QApplication::focusWidget(), Components(w).textbox);
            lastStart = cursor.selectionStart();
            lastSelected = cursor.selectedText();
        } else {
            EXPECT_EQ(cursor.selectionStart(), lastStart);
            EXPECT_EQ(cursor.selectedText(), lastSelected);
        }
        EXPECT_TRUE(Components(w).FindDialog->isVisible());
    }
    // Finding writes no file of its own; only the chapter's work file stays in the work folder.
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// Each case's name becomes the test's suffix. Only ASCII letters match across case: "café" is
// found at 5, not at 0 where the text has "cafÉ", and "CAFÉ" finds "cafÉ" at 0. In the last case
// the CR LF counts as one position and each quote as one character, giving "word" at 18 and 23.
INSTANTIATE_TEST_SUITE_P(
    Table, FindCaseTest,
    ::testing::Values(
        FindCase{"CaseOfAsciiLettersIsIgnored", "the FIND here", {{"find", 4, "FIND"}}},
        FindCase{"AccentedLettersOnlyInTheSameCase",
                 "caf\xC9 caf\xE9",
                 {{QString::fromUtf8("café"), 5, QString::fromUtf8("café")},
                  {QString::fromUtf8("CAFÉ"), 0, QString::fromUtf8("cafÉ")}}},
        FindCase{"HitOnTheLastByte", "abcxyz", {{"xyz", 3, "xyz"}}},
        FindCase{"OverlappingHitsThenNothing",
                 "aaaa",
                 {{"aa", 0, "aa"}, {"aa", 1, "aa"}, {"aa", 2, "aa"}, {"aa", -1, ""}}},
        FindCase{"FailedCandidateThenHit", "aab", {{"ab", 1, "ab"}}},
        FindCase{"CaseChangeContinuesNewTextStartsOver",
                 "abc abd abc abd",
                 {{"abc", 0, "abc"}, {"ABC", 8, "abc"}, {"abd", 4, "abd"}}},
        FindCase{"TextLongerThanTheRest", "short", {{"shorter", -1, ""}}},
        FindCase{"AcrossWindows1252AndLineEnds",
                 "line one\r\n\x93quoted\x94 word\r\nword",
                 {{"word", 18, "word"}, {"word", 23, "word"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The next search starts from the stored position, not from the cursor: the first hit at 0 leaves
// it at 1, so after a click at 17 the press finds "one" at 8, not at 16, and stores 8 + 1 = 9.
TEST(FindInChapter, ClickingElsewhereDoesNotMoveTheSearch) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = "one two one two one";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    PressFindNext(w, "one");
    EXPECT_EQ(Components(w).textbox->textCursor().selectionStart(), 0);
    QTextCursor cursor = Components(w).textbox->textCursor();
    cursor.setPosition(17);
    Components(w).textbox->setTextCursor(cursor);
    PressFindNext(w, "one");
    EXPECT_EQ(Components(w).textbox->textCursor().selectionStart(), 8);
    EXPECT_EQ(w.findPosition(), 9);
}

// In "x word word" the second press selects the hit at 7, so the later hit at 0 proves the new
// chapter starts its search from the beginning.
TEST(FindInChapter, AnotherChapterStartsAtItsBeginning) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = "x word word";
    book.chapters[1].text.bytes = "word x";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    PressFindNext(w, "word");
    PressFindNext(w, "word");
    EXPECT_EQ(Components(w).textbox->textCursor().selectionStart(), 7);
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    harness.ClickChapter(1);
    EXPECT_FALSE(Components(w).FindDialog->isVisible());  // opening a chapter closes the dialog
    EXPECT_EQ(w.findPosition(), 0);
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    EXPECT_EQ(Components(w).FindDialog->edit()->text(), "word");  // the field keeps the last text
    PressFindNext(w, "word");
    EXPECT_EQ(Components(w).textbox->textCursor().selectionStart(), 0);
}

// Both presses have to leave the search untouched: an empty field selects nothing in the chapter.
TEST(FindInChapter, NothingHappensOverTheMenuOrForAnEmptyText) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    harness.ClickChapter(0);
    QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
    PressFindNext(w, "");
    EXPECT_FALSE(Components(w).textbox->textCursor().hasSelection());
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    ASSERT_TRUE(Components(w).FindDialog->isVisible());  // the dialog stays open over the menu
    // With the chapter list showing instead of the text, a press leaves the search position at 0
    // and the list still visible.
    PressFindNext(w, "keeper");
    EXPECT_EQ(w.findPosition(), 0);
    EXPECT_TRUE(Components(w).chapters->isVisible());
}

}  // namespace
}  // namespace quire
