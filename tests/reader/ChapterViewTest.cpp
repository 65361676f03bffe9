// The chapter view and the return to the menu, driven as a person would with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include "reader/ChapterList.h"

#include "ReaderTestSupport.h"
#include "reader/AutoScroller.h"
#include "reader/CaptionLabel.h"
#include "reader/PictureBox.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// Builds the three-chapter book with a 32 by 32 background and gives chapter 1 a picture of the
// given size, stored under a DOS path so that the shown picture cannot depend on the path's form.
BookSource PictureBook(int pictureWidth, int pictureHeight) {
    BookSource book = ThreeChapterBook();
    book.background = Item("cover.bmp", BitmapFileBytes(32, 32, Qt::blue));
    book.chapters[1].picture =
        Item("C:\\PICS\\STORM.BMP", BitmapFileBytes(pictureWidth, pictureHeight, Qt::yellow));
    return book;
}

// The five buttons a chapter view shows, checked one by one so that a failure names the button by
// its object name.
void ExpectChapterButtonsShown(Tmain& w) {
    for (QWidget* b : {(QWidget*)Components(w).okbutton, (QWidget*)Components(w).printbutton,
                       (QWidget*)Components(w).findbutton, (QWidget*)Components(w).clipbutton,
                       (QWidget*)Components(w).quitbutton})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
}

// Chapter 0 has no picture, so the text box takes the whole upper view and the background stays
// visible behind it.
TEST(ChapterView, ChapterWithoutPicture) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(PictureBook(640, 480));
    harness.ClickChapter(0);
    EXPECT_EQ(w.windowTitle(), "The Keeper");
    // The chapter's CR LF reaches the box as a single '\n'.
    EXPECT_EQ(Components(w).textbox->toPlainText(), "The keeper climbed the stairs.\nIt was late.");
    EXPECT_EQ(Components(w).textbox->geometry(), QRect(32, 20, 553, 356));
    // Opening a chapter moves the focus to the text, so the keys go to it at once.
    EXPECT_EQ(QApplication::focusWidget(), Components(w).textbox);
    EXPECT_TRUE(Components(w).backimage->isVisible());  // the background stays behind a chapter
    for (QWidget* hidden : {(QWidget*)Components(w).title, (QWidget*)Components(w).subtitle,
                            (QWidget*)Components(w).instruct, (QWidget*)Components(w).chapters,
                            (QWidget*)Components(w).Image, (QWidget*)Components(w).bevel})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    ExpectChapterButtonsShown(w);
    // The shown range must run exactly 44 past its start for this chapter.
    EXPECT_EQ(w.shownChapterRange().start + int32_t(44), w.shownChapterRange().end);
    // Only the book's own work file may be left; a picture or text copied out for the view must
    // not stay behind.
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// Source bitmap size, then the shown picture's expected width and left edge; the shown height is
// always 150.
struct PictureCase {
    int width, height;
    int imageWidth, imageLeft;
};

class ChapterPictureTest : public ::testing::TestWithParam<PictureCase> {};

// The frame lies 3 pixels outside the picture on every side, and the text box moves down to y 180
// with height 200.
TEST_P(ChapterPictureTest, PictureAndFrameGeometry) {
    const PictureCase c = GetParam();
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(PictureBook(c.width, c.height));
    harness.ClickChapter(1);
    EXPECT_EQ(w.windowTitle(), "The Storm");
    EXPECT_EQ(Components(w).Image->geometry(), QRect(c.imageLeft, 15, c.imageWidth, 150));
    EXPECT_EQ(Components(w).bevel->geometry(), QRect(c.imageLeft - 3, 12, c.imageWidth + 6, 156));
    EXPECT_TRUE(Components(w).Image->isVisible());
    EXPECT_TRUE(Components(w).bevel->isVisible());
    EXPECT_FALSE(Components(w).backimage->isVisible());
    EXPECT_EQ(Components(w).textbox->geometry(), QRect(32, 180, 553, 200));
    EXPECT_EQ(Components(w).Image->picture().bitmap().size(), QSize(c.imageWidth, 150));
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    // A picture reaching past the right edge gives the window a horizontal scroll bar.
    QTest::qWait(0);
    // The last case reaches 1066 (-434 + 1500), past 632, so only it shows the bar; the others end
    // at 415, 391 and 340.
    EXPECT_EQ(Components(w).scroller->horizontal()->isVisible(), c.imageLeft + c.imageWidth > 632);
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    // The wait lets the scroll area handle its queued layout changes before the bar is checked
    // again on the menu.
    QTest::qWait(0);
    EXPECT_FALSE(Components(w).scroller->horizontal()->isVisible());
}

// Each picture is centred near x 316: 241 + 150 / 2 = 316, and -434 + 1500 / 2 = 316 for the
// picture wider than the window.
INSTANTIATE_TEST_SUITE_P(Sizes, ChapterPictureTest,
                         ::testing::Values(PictureCase{640, 480, 199, 216},
                                           PictureCase{150, 150, 150, 241},
                                           PictureCase{100, 300, 49, 291},
                                           PictureCase{2000, 200, 1500, -434}));

// A metafile is drawn at 150 high from its own drawing instructions rather than being resampled as
// a bitmap.
TEST(ChapterView, MetafilePictureIsNotResampled) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[2].picture = Item("shapes.wmf", SharedTestFile("wmf/lo74-svg-shapes.wmf"));
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(2);
    EXPECT_TRUE(Components(w).Image->isVisible());
    EXPECT_TRUE(Components(w).Image->picture().isMetafile());
    EXPECT_EQ(Components(w).Image->height(), 150);
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// A picture that cannot be decoded gives one message box and no picture; the text then takes the
// no-picture geometry.
TEST(ChapterView, RefusedPictureLeavesTheTextWithTheWholeView) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].picture = Item("broken.bmp", "BM garbage");
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    // The box names the picture as the book stores it and its chapter, not the work file.
    const QString text = harness.boxes().boxes()[0].text;
    EXPECT_TRUE(text.startsWith(
        "The picture \"broken.bmp\" of the chapter \"The Keeper\" cannot be shown: "))
        << text.toStdString();
    // The reader's work folders are named quire-*, so this shows that no work-file path leaks into
    // the message.
    EXPECT_FALSE(text.contains("quire-")) << text.toStdString();
    EXPECT_FALSE(Components(w).Image->isVisible());
    EXPECT_EQ(Components(w).textbox->geometry(), QRect(32, 20, 553, 356));
    EXPECT_TRUE(Components(w).textbox->isVisible());
    // No busy cursor may outlive the failed load.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// Returning to the menu keeps row 1 selected and restores the menu's widgets and background.
TEST(ChapterView, ReturnToMenuKeepsTheSelection) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(PictureBook(640, 480));
    harness.ClickChapter(1);
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    EXPECT_EQ(w.windowTitle(), "The Lighthouse");
    EXPECT_EQ(Components(w).chapters->currentRow(), 1);
    for (QWidget* shown : {(QWidget*)Components(w).title, (QWidget*)Components(w).subtitle,
                           (QWidget*)Components(w).instruct, (QWidget*)Components(w).chapters,
                           (QWidget*)Components(w).backimage})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    for (QWidget* hidden : {(QWidget*)Components(w).textbox, (QWidget*)Components(w).okbutton,
                            (QWidget*)Components(w).printbutton, (QWidget*)Components(w).findbutton,
                            (QWidget*)Components(w).clipbutton, (QWidget*)Components(w).Image,
                            (QWidget*)Components(w).bevel})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    // The same chapter again reads the contents from the top and gives the same view.
    harness.ClickChapter(1);
    // Reopening the same chapter must give the same title, text and picture geometry as the first
    // time, the 640 by 480 case.
    EXPECT_EQ(w.windowTitle(), "The Storm");
    EXPECT_EQ(Components(w).textbox->toPlainText(), "Wind.\n\nRain.");
    EXPECT_EQ(Components(w).Image->geometry(), QRect(216, 15, 199, 150));
}

// With 300 chapters, setting the current row alone opens the chapter; the last record must still
// be found.
TEST(ChapterView, LastRecordOfALongBookIsFound) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters.clear();
    for (int i = 0; i < 300; ++i)
        book.chapters.push_back(
            TextChapter("Chapter " + std::to_string(i), "Text " + std::to_string(i)));
    Tmain& w = harness.OpenBook(book);
    Components(w).chapters->setCurrentRow(299);
    EXPECT_EQ(w.windowTitle(), "Chapter 299");
    EXPECT_EQ(Components(w).textbox->toPlainText(), "Text 299");
}

TEST(ChapterView, TextShowsWindows1252) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    // Bytes E9, 80, 93 and 94 are read as Windows-1252, so they must show as é, € and curly quotes
    // and not as Latin-1 control characters.
    book.chapters[0].text.bytes = "Caf\xE9 \x80 5\r\n\x93quoted\x94";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    EXPECT_EQ(Components(w).textbox->toPlainText(), QString::fromUtf8("Café € 5\n“quoted”"));
}

}  // namespace
}  // namespace quire
